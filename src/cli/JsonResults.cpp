#include "cli/JsonResults.h"

#include "app/Program.h"
#include "app/ProgramReport.h"
#include "convert/Conversions.h"
#include "display/LogNotes.h"
#include "display/ResultsDisplay.h"

namespace fixtally {

Json JsonResults(const Program& program) {
    const MainWindowModel& main = program.Main;
    Json out = Json::object();
    for (const ResultField& field : ResultFields()) out[field.Name] = main.*field.Text;
    out["GroupBox2drms"] = main.GroupBox2drms;
    out["LabelDgps"] = main.LabelDgps;
    out["LabelFS"] = program.Graph.LabelFS;
    out["StatusPanel0"] = main.StatusPanel0;
    out["StatusPanel1"] = main.StatusPanel1;
    out["LabelStatus"] = main.LabelStatus;
    out["CsvProfile"] = program.Log.CsvProfile;
    out["RecordCount"] = program.Store.Count();
    const GeoPoint& ref = program.Results.ReferencePoint;
    Json point = Json::object();
    point["Latitude"] = ref.Latitude;
    point["Longitude"] = ref.Longitude;
    point["Altitude"] = ref.Altitude;
    point["UseTrueReference"] = program.Results.UseTrueReference;
    out["ReferencePoint"] = std::move(point);
    return out;
}

void AddTrustMembers(const Program& program, Json& out) {
    out["status"] = program.Main.LabelStatus == NoEffectiveData ? "no_effective_data" : "loaded";
    out["error"] = nullptr;
    out["height_reference"] = HeightReferenceName(program.Log.Heights);
    const std::vector<std::string> lines = ReportNotes(program);
    out["height"] = lines.at(0);
    out["times"] = lines.at(1);
    Json notes = Json::array();
    for (std::size_t i = 2; i < lines.size(); ++i) notes.push_back(lines[i]);
    out["notes"] = std::move(notes);
}

Json NotLoadedJson(const Program& program) {
    const MainWindowModel& main = program.Main;
    Json out = Json::object();
    out["status"] = "not_loaded";
    out["StatusPanel0"] = main.StatusPanel0;
    out["StatusPanel1"] = main.StatusPanel1;
    out["LabelStatus"] = main.LabelStatus;
    out["error"] = std::string(TrimText(main.StatusPanel0));
    return out;
}

} // namespace fixtally
