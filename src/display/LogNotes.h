#pragma once

#include "fixdata/LoadedLog.h"

#include <string>

namespace fixtally {

// The lines that say what a loaded log's figures are measured in, for the report and
// fixtally-cli's JSON.

// "Height: above mean sea level (from GGA)", "Height: ellipsoidal (GRS80)" or, for a
// logger CSV, that the log does not say.
std::string HeightLine(const LoadedLog& log);

// "msl", "ellipsoid" or "unknown".
const char* HeightReferenceName(HeightReference heights);

// One line when the log's kind gives the other height than HeightRef asks for (an RTKLIB
// file under "msl", a logger CSV under "ellipsoid"); empty otherwise.
std::string HeightMismatchLine(const LoadedLog& log, bool ellipsoidAsked);

// The time system of the log and what was done to reach UTC: "Times: UTC as written",
// "Times: GPST less 13 s (GPS-UTC at the log's date)", "Times: GPST less 16 s
// (LeapSecond setting)", "Times: JST less 9 h".
std::string TimeLine(const LoadedLog& log);

} // namespace fixtally
