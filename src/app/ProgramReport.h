#pragma once

#include <string>
#include <vector>

namespace fixtally {

struct Program;

// The text report of what the main window shows. Without a loaded log (or with an empty
// store) it shows the no-data message and returns an empty text.
std::string BuildReportText(const Program& program);

// The lines the report gives below the log's name: its height and time reference, a
// height setting that does not apply to it, and the notes of the last count.
std::vector<std::string> ReportNotes(const Program& program);

} // namespace fixtally
