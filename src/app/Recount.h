#pragma once

#include <string>

namespace fixtally {

struct Program;

inline constexpr const char* MovedWarning =
    "the receiver appears to have moved: the figures are a spread, not an accuracy";

// The statistics run over the store: average pass, main pass, result texts, auto range,
// then the scatter graph around the reference and the "Paste Ave." button.
void CountFixes(Program& program);

// CountFixes without its last steps (graph, "Paste Ave."): true when the count got through
// to its results, so that the graph is to be drawn; the busy cursor is then still on.
bool CountStatistics(Program& program);

// The notes of the last count as one status-bar text ("  note  note"), empty without any.
std::string CountNotesText(const Program& program);

} // namespace fixtally
