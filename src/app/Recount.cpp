/*
 * Runs a count over the store. CountStatistics sets the reference, rebuilds the filter limits, and
 * runs ComputeStatistics with a progress callback that pumps UI messages and can abort. It then
 * stores and shows the results and may change the graph range. CountFixes draws the scatter graph
 * around the reference and turns the busy cursor off. Every failed return after the cursor is
 * turned on turns it off again.
 */
#include "app/Recount.h"

#include "app/GraphCommands.h"
#include "app/Program.h"
#include "app/ResultsView.h"
#include "app/TrueCoordinates.h"
#include "display/ResultsDisplay.h"
#include "graph/RangeTable.h"
#include "settings/Conventions.h"
#include "settings/FilterLimits.h"
#include "stats/MotionCheck.h"
#include "stats/Statistics.h"

namespace fixtally {

bool CountStatistics(Program& program) {
    StatisticsResults& results = program.Results;
    results.UseTrueReference = !program.Settings.UseAverage;
    ReadDisplayDecimals(program);
    ShowFilterLabel(program);
    // Notes are cleared before ReadTrueCoordinates, so the notes it adds belong to this count.
    program.CountNotes.clear();
    // True means the true point could not be read. The count stops before ClearResults, so the
    // previous results stay shown.
    if (results.UseTrueReference && ReadTrueCoordinates(program)) return false;

    ClearResults(program);
    results.ErrorSpread = SpreadValues{};
    program.Limits = ReadFilterLimits(program.Settings);
    // Reset so that an abort from an earlier count does not stop this one.
    program.Log.AbortRequested = false;
    program.Ui.SetBusyCursor(true);

    const FixFilter filter{program.Limits, program.Log.IsRtklibLog, program.CountRange};
    // Returning false stops the pass; ProcessMessages lets the window handle an abort request
    // while the pass runs.
    const CountProgress progress = [&program] {
        program.Ui.ProcessMessages();
        return !program.Log.AbortRequested;
    };
    // Cleared so that a stopped or empty count leaves no stale numbers.
    program.LastStatistics = FixStatistics{};
    // A null reference makes ComputeStatistics use the average as the reference.
    const GeoPoint* trueReference = results.UseTrueReference ? &results.TruePoint : nullptr;
    FixStatistics statistics;
    const StatisticsOutcome outcome =
        program.FixErrors.Keep
            ? ComputeStatistics(program.Store, filter, trueReference, progress, statistics,
                                program.FixErrors)
            : ComputeStatistics(program.Store, filter, trueReference, progress, statistics);
    // The average is stored even for NoEffectiveData, and the reference even when the count is
    // stopped; the spread and LastStatistics are set only after both checks pass.
    results.AveragePoint = statistics.Average;
    if (outcome == StatisticsOutcome::NoEffectiveData) {
        program.Main.LabelStatus = NoEffectiveData;
        program.Ui.SetBusyCursor(false);
        return false;
    }
    results.ReferencePoint = statistics.Reference;
    if (outcome == StatisticsOutcome::Stopped) {
        program.Ui.SetBusyCursor(false);
        return false;
    }
    results.ErrorSpread = statistics.Spread;
    results.LargestAxisOffset = statistics.Tally.LargestAxisOffset;
    program.LastStatistics = statistics;

    const std::string dateFormat = DateFormatInUse(program.Settings, program.Conventions);
    StatisticsView view;
    view.TwoDrms = program.Settings.TwoDrms;
    view.DDMMSS = program.Settings.DDMMSS;
    view.UseTrueReference = results.UseTrueReference;
    view.TruePoint = results.TruePoint;
    view.DateFormat = dateFormat;
    view.LastFixTime = program.Log.LastFixTime;
    ShowStatistics(program.Main, statistics, view);
    NoteTrueDistance(program);
    // The motion check makes another pass over the store with the same filter.
    if (CheckMotion(program.Store, filter).Moved) AddCountNote(program, MovedWarning);

    if (program.Settings.AutoRange) {
        // AutoRange overwrites the stored RangeIndex, so the chosen range is kept in the settings.
        program.Settings.RangeIndex = AutoRangeIndex(statistics.Tally.LargestAxisOffset);
        SetGraphRange(program, program.Settings.RangeIndex, false);
    }
    return true;
}

void CountFixes(Program& program) {
    // On false nothing is drawn; the failing paths have already turned off the cursor, or never
    // turned it on.
    if (!CountStatistics(program)) return;
    const GeoPoint& reference = program.Results.ReferencePoint;
    DrawScatterGraph(program, reference.Longitude, reference.Latitude, reference.Altitude);
    program.Main.ButtonCopyAveVisible = true;
    program.Ui.SetBusyCursor(false);
    // A load shows them after its " Completed: " text.
    if (!program.Log.Loading && !program.CountNotes.empty())
        program.Main.StatusPanel0 = CountNotesText(program);
}

std::string CountNotesText(const Program& program) {
    std::string text;
    // For example, notes "a" and "b" give "  a  b".
    for (const std::string& note : program.CountNotes) text.append("  ").append(note);
    return text;
}

} // namespace fixtally
