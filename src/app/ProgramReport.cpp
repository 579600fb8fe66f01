/*
 * Builds the report text from the main window's model. The notes placed under the log's name come
 * in a fixed order: height line, time line, an optional height mismatch line, then the last
 * count's notes.
 */
#include "app/ProgramReport.h"

#include "app/Program.h"
#include "display/LogNotes.h"
#include "report/ReportText.h"
#include "settings/ReadingChoices.h"

namespace fixtally {

std::string BuildReportText(const Program& program) {
    // A missing store and an empty one both count as no data; the message is shown here, so
    // callers only need to test for an empty result.
    if (!program.Store.Exists() || program.Store.Count() == 0) {
        program.Ui.ShowMessage(NoReadingDataMessage, MessageKind::Error, ButtonOk);
        return {};
    }
    const std::vector<std::string> notes = ReportNotes(program);
    return BuildReportText(program.Main, program.Results.UseTrueReference, program.Log.LogFileName,
                           program.Settings, notes);
}

std::vector<std::string> ReportNotes(const Program& program) {
    std::vector<std::string> notes{HeightLine(program.Log), TimeLine(program.Log)};
    std::string mismatch = HeightMismatchLine(program.Log, EllipsoidHeights(program.Settings));
    if (!mismatch.empty()) notes.push_back(std::move(mismatch));
    notes.insert(notes.end(), program.CountNotes.begin(), program.CountNotes.end());
    return notes;
}

} // namespace fixtally
