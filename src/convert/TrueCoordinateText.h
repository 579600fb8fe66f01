#pragma once

#include <string>
#include <string_view>

namespace fixtally {

enum class CoordinateAxis { Latitude, Longitude };

// How a typed true-point coordinate was read.
enum class CoordinateReading {
    Read,           // as CoordinateFromText reads it, within range
    DecimalComma,   // one comma and no point: the comma taken as the decimal point
    DegreesMinutes, // NMEA degrees and minutes (3540.874 is 35 degrees 40.874 minutes)
    NotCoordinate,  // does not read as a coordinate at all
    OutOfRange,     // reads, but lies outside -90..90 (latitude) or -180..180 (longitude)
};

struct CoordinateCheck {
    CoordinateReading Reading = CoordinateReading::NotCoordinate;
    double Degrees = 0; // signed degrees; the value that was out of range for OutOfRange
};

// Reads a latitude or longitude typed for the true point, catching what a plain reading
// would turn into a wrong coordinate without a word: a decimal comma ("35,6812" would
// read as 35 degrees 6812 minutes), NMEA degrees and minutes pasted from a log
// ("3540.874", 4 or 5 digits before the point) and values out of range.
[[nodiscard]] CoordinateCheck CheckCoordinateText(std::string_view text, CoordinateAxis axis);

// True for the readings whose value can be used.
inline bool Usable(CoordinateReading reading) {
    return reading == CoordinateReading::Read || reading == CoordinateReading::DecimalComma ||
           reading == CoordinateReading::DegreesMinutes;
}

// What the program tells the user about the reading of text, empty for a plain Read:
// "latitude 3540.874 read as NMEA degrees and minutes: 35.681233"; "latitude 135.68 is
// outside -90..90".
std::string CoordinateCheckText(const CoordinateCheck& check, std::string_view text,
                                CoordinateAxis axis);

} // namespace fixtally
