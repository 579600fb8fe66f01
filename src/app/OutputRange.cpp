/*
 * Keeps the range dialog's start and end texts in step with Program's CountRange and FullRange.
 * PublishLogRange takes the loaded log's range as the full range, and the other handlers read
 * FullRange, so it has to run first. OK turns the edits into CountRange and recounts; Cancel puts
 * the full range back and recounts. Each call formats and parses the texts in the date format in
 * use at that moment.
 */
#include "app/OutputRange.h"

#include "app/Program.h"
#include "app/ProgramTime.h"
#include "app/Recount.h"
#include "stats/CountRange.h"
#include "stats/TimeText.h"

namespace fixtally {

// CountRange at this point is the whole log; copying it into FullRange last makes it the bound for
// later clamps and for Cancel.
void OutputRange::PublishLogRange(Program& program) {
    std::string dateFormat = DateFormatInUse(program.Settings, program.Conventions);
    EditStime = FormatFixTime(program.CountRange.Start, dateFormat);
    EditEtime = FormatFixTime(program.CountRange.End, dateFormat);
    LabelTitl = FullRangeTitle;
    LabelRange = EditStime + " to " + EditEtime;
    program.FullRange = program.CountRange;
}

// The :: qualification calls the namespace function of the same name, not this member again.
void OutputRange::ClampRangeEdits(const Program& program) {
    ::fixtally::ClampRangeEdits(EditStime, EditEtime, program.FullRange,
                                DateFormatInUse(program.Settings, program.Conventions));
}

void OutputRange::ButtonOKClick(Program& program) {
    std::string dateFormat = DateFormatInUse(program.Settings, program.Conventions);
    // A time that does not read becomes the log's own start or end; the status bar says so.
    std::string unread;
    // A result of 0 is taken as unreadable text; the texts are checked as typed, before
    // ClampRangeEdits can change them.
    if (ParseFixTime(EditStime, dateFormat) == 0)
        unread += "  start time \"" + EditStime + "\" does not read: the log's start is used";
    if (ParseFixTime(EditEtime, dateFormat) == 0)
        unread += "  end time \"" + EditEtime + "\" does not read: the log's end is used";
    ClampRangeEdits(program);
    program.CountRange.Start = ParseRangeStart(EditStime, program.FullRange, dateFormat);
    program.CountRange.End = ParseRangeEnd(EditEtime, program.FullRange, dateFormat);
    CountFixes(program);
    // The status is replaced only when a time failed to read, and it keeps the count's notes after
    // the message.
    if (!unread.empty()) program.Main.StatusPanel0 = unread + CountNotesText(program);
    CloseRequested = true;
}

// A recount is needed because an earlier OK may have narrowed CountRange.
void OutputRange::ButtonCancelClick(Program& program) {
    std::string dateFormat = DateFormatInUse(program.Settings, program.Conventions);
    program.CountRange = program.FullRange;
    EditStime = FormatFixTime(program.FullRange.Start, dateFormat);
    EditEtime = FormatFixTime(program.FullRange.End, dateFormat);
    CountFixes(program);
    CloseRequested = true;
}

void OutputRange::StepHour(const Program& program, bool startEdit, double step) {
    std::string dateFormat = DateFormatInUse(program.Settings, program.Conventions);
    std::string& edit = startEdit ? EditStime : EditEtime;
    // An unreadable edit falls back to the full range's start or end; the stepped time is clamped
    // afterwards, so stepping past the log stops at its bounds.
    double t = startEdit ? ParseRangeStart(edit, program.FullRange, dateFormat)
                         : ParseRangeEnd(edit, program.FullRange, dateFormat);
    edit = FormatFixTime(t + step, dateFormat);
    ClampRangeEdits(program);
}

} // namespace fixtally
