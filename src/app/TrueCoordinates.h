#pragma once

#include <string>

namespace fixtally {

struct Program;

// Adds a note to CountNotes unless it is there already.
void AddCountNote(Program& program, std::string note);

inline constexpr const char* TrueCoordinatesMessage = "Please set \"True coordinates\" correctly. ";

// Reads TruePoint from the true-coordinate edits (TrueLat, TrueLon, TrueAlt). All three
// are required: when any does not convert, TruePoint keeps the NaN, the user is told
// (TrueCoordinatesMessage) and the result is true (failed).
// A latitude or longitude out of range is no true point either: the status bar says what
// is wrong, the reference goes back to the average (UseAverage) and the count goes on
// (false). A decimal comma or NMEA degrees and minutes are read as such, with a note in
// CountNotes.
bool ReadTrueCoordinates(Program& program);

// Adds to CountNotes the warning for a true point more than 100 km from the average of
// the last count ("true point 18,852 km from the average: wrong point?"); the figures
// are still given.
void NoteTrueDistance(Program& program);

} // namespace fixtally
