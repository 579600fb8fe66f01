#include "convert/GpsUtcOffset.h"

#include <array>

namespace fixtally {

namespace {

struct LeapStep {
    double UtcDay; // day number of 00:00 UTC after the inserted second
    int Offset;    // GPS - UTC from then on
};

// Day numbers (days since 1899-12-30) of the UTC dates after each leap second since 1980.
constexpr std::array<LeapStep, 18> Steps{{
    {29768, 1},  // 1981-07-01
    {30133, 2},  // 1982-07-01
    {30498, 3},  // 1983-07-01
    {31229, 4},  // 1985-07-01
    {32143, 5},  // 1988-01-01
    {32874, 6},  // 1990-01-01
    {33239, 7},  // 1991-01-01
    {33786, 8},  // 1992-07-01
    {34151, 9},  // 1993-07-01
    {34516, 10}, // 1994-07-01
    {35065, 11}, // 1996-01-01
    {35612, 12}, // 1997-07-01
    {36161, 13}, // 1999-01-01
    {38718, 14}, // 2006-01-01
    {39814, 15}, // 2009-01-01
    {41091, 16}, // 2012-07-01
    {42186, 17}, // 2015-07-01
    {42736, 18}, // 2017-01-01
}};

} // namespace

int GpsUtcOffsetAt(double gpsTime) {
    if (!(gpsTime >= 1)) return Steps.back().Offset;
    int offset = 0;
    // In GPS time a step begins its own offset in seconds after midnight UTC.
    for (const LeapStep& step : Steps)
        if (gpsTime >= step.UtcDay + step.Offset / 86400.0) offset = step.Offset;
    return offset;
}

} // namespace fixtally
