/*
 * Builds the JSON objects that the command line prints for a log. JsonResults reads the result
 * fields and status texts off the main window model, adds the reference point and the log kind,
 * and adds a summary of the accuracy figures the log itself reported. AddTrustMembers adds the
 * status, the height reference and the report's note lines to such an object. NotLoadedJson is the
 * smaller object used when no log loaded. All three only read the Program they are given.
 */
#include "cli/JsonResults.h"

#include "app/Program.h"
#include "app/ProgramReport.h"
#include "convert/Conversions.h"
#include "display/LogNotes.h"
#include "display/ResultsDisplay.h"
#include "input/LogKind.h"
#include "stats/ClaimSummary.h"

namespace fixtally {

namespace {

// Turns the claim source into its JSON label; None leaves the switch and gives JSON null, so
// "source" is null when the summary found no source.
Json ClaimSourceName(ClaimSource source) {
    switch (source) {
    case ClaimSource::Gst:
        return "GST";
    case ClaimSource::Ubx:
        return "UBX";
    case ClaimSource::Rtklib:
        return "RTKLIB";
    case ClaimSource::None:
        break;
    }
    return nullptr;
}

// The receiver's own accuracy figures of the log, as one summary.
Json ClaimsJson(const FixStore& store) {
    const ClaimSummary s = SummariseClaims(store);
    Json claims = Json::object();
    claims["source"] = ClaimSourceName(s.Source);
    claims["fixes_with_horizontal_sigma"] = s.FixesWithHorizontalSigma;
    claims["fixes_with_vertical_sigma"] = s.FixesWithVerticalSigma;
    claims["fixes_with_velocity"] = s.FixesWithVelocity;
    claims["median_horizontal_sigma_m"] = s.MedianHorizontalSigma;
    claims["median_vertical_sigma_m"] = s.MedianVerticalSigma;
    return claims;
}

} // namespace

Json JsonResults(const Program& program) {
    const MainWindowModel& main = program.Main;
    Json out = Json::object();
    // Each ResultField pairs a JSON name with a pointer to a member of MainWindowModel, and
    // main.*field.Text reads that member, so a field added to ResultFields appears here without
    // changing this loop.
    for (const ResultField& field : ResultFields()) out[field.Name] = main.*field.Text;
    out["GroupBox2drms"] = main.GroupBox2drms;
    out["LabelDgps"] = main.LabelDgps;
    // Unlike its neighbours, this label is taken from the graph model, not the main window.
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
    out["log_kind"] = std::string(FormatOf(program.Log.Kind).Name);
    out["claims"] = ClaimsJson(program.Store);
    return out;
}

void AddTrustMembers(const Program& program, Json& out) {
    // Only an exact match with NoEffectiveData gives "no_effective_data"; any other label text
    // counts as loaded.
    out["status"] = program.Main.LabelStatus == NoEffectiveData ? "no_effective_data" : "loaded";
    out["error"] = nullptr;
    out["height_reference"] = HeightReferenceName(program.Log.Heights);
    // ReportNotes must return at least two lines, because .at(0) and .at(1) throw
    // std::out_of_range otherwise. Lines from index 2 on become "notes" in order, so exactly two
    // lines give an empty array.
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
    // The error text is the first status panel after TrimText, so it has no leading blanks.
    out["error"] = std::string(TrimText(main.StatusPanel0));
    return out;
}

} // namespace fixtally
