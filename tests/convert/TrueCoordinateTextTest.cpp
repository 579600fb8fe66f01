/*
 * Checks, table by table, how CheckCoordinateText classifies typed latitude and longitude texts
 * and which degrees it reads from them. It also checks how CoordinateCheckText words each
 * classification. A third table checks which GPS-minus-UTC second count GpsUtcOffsetAt returns
 * across dates given as day numbers from 1899-12-30. Day turns a calendar date into such a day
 * number, so the leap-second cases can be written as dates plus fractions of a day.
 */
#include "convert/TrueCoordinateText.h"
#include "convert/GpsUtcOffset.h"

#include <gtest/gtest.h>

#include <string>

namespace fixtally {
namespace {

// The degree-minute rows follow ddmm.mmm: "3540.874" is 35 + 40.874/60 = 35.681233, and a trailing
// S or a leading minus makes it negative. "13946.028" as a latitude would be 139.77 degrees and
// "3575.000" has 75 minutes, so both are refused as OutOfRange with the typed value kept in
// Degrees.
TEST(TrueCoordinateText, ReadingsOfTypedCoordinates) {
    struct Case {
        const char* text;
        CoordinateAxis axis;
        CoordinateReading reading;
        double degrees;
    } cases[] = {
        {"35.68", CoordinateAxis::Latitude, CoordinateReading::Read, 35.68},
        {"35 40 52.4N", CoordinateAxis::Latitude, CoordinateReading::Read, 35.681222},
        {"-90", CoordinateAxis::Latitude, CoordinateReading::Read, -90},
        {"180", CoordinateAxis::Longitude, CoordinateReading::Read, 180},
        {"135.68", CoordinateAxis::Latitude, CoordinateReading::OutOfRange, 135.68},
        {"139.77", CoordinateAxis::Latitude, CoordinateReading::OutOfRange, 139.77},
        {"-180.5", CoordinateAxis::Longitude, CoordinateReading::OutOfRange, -180.5},
        {"35,6812", CoordinateAxis::Latitude, CoordinateReading::DecimalComma, 35.6812},
        {"139,7671", CoordinateAxis::Longitude, CoordinateReading::DecimalComma, 139.7671},
        {"3540.874", CoordinateAxis::Latitude, CoordinateReading::DegreesMinutes, 35.681233},
        {"13946.028", CoordinateAxis::Longitude, CoordinateReading::DegreesMinutes, 139.767133},
        {"3540.874S", CoordinateAxis::Latitude, CoordinateReading::DegreesMinutes, -35.681233},
        {"-07030.5", CoordinateAxis::Longitude, CoordinateReading::DegreesMinutes, -70.508333},
        // Degrees and minutes that give no coordinate either are refused.
        {"13946.028", CoordinateAxis::Latitude, CoordinateReading::OutOfRange, 13946.028},
        {"3575.000", CoordinateAxis::Latitude, CoordinateReading::OutOfRange, 3575},
        {"123456.7", CoordinateAxis::Longitude, CoordinateReading::OutOfRange, 123456.7},
        {"north", CoordinateAxis::Latitude, CoordinateReading::NotCoordinate, 0},
        {"", CoordinateAxis::Latitude, CoordinateReading::NotCoordinate, 0},
    };
    for (const Case& c : cases) {
        const CoordinateCheck check = CheckCoordinateText(c.text, c.axis);
        EXPECT_EQ(check.Reading, c.reading) << c.text;
        // Degrees is compared only for texts that were read in some way, so the degrees of the
        // NotCoordinate rows are never compared.
        if (check.Reading != CoordinateReading::NotCoordinate) {
            // The 1e-6 tolerance matches the six decimals of the expected degree-minute values.
            EXPECT_NEAR(check.Degrees, c.degrees, 1e-6) << c.text;
        }
    }
}

// An empty text means there is nothing to report. Other readings name the axis and the typed text,
// and for a reinterpretation they add the degrees with six decimals, so "139,7671" is reported as
// 139.767100.
TEST(TrueCoordinateText, TextsSayWhatWasRead) {
    const auto said = [](const char* text, CoordinateAxis axis) {
        return CoordinateCheckText(CheckCoordinateText(text, axis), text, axis);
    };
    EXPECT_EQ(said("35.68", CoordinateAxis::Latitude), "");
    EXPECT_EQ(said("135.68", CoordinateAxis::Latitude), "latitude 135.68 is outside -90..90");
    EXPECT_EQ(said("3540.874", CoordinateAxis::Latitude),
              "latitude 3540.874 read as NMEA degrees and minutes: 35.681233");
    EXPECT_EQ(said("139,7671", CoordinateAxis::Longitude),
              "longitude 139,7671 read with a decimal comma: 139.767100");
}

// Day numbers of 00:00 UTC on a date.
double Day(int y, int m, int d) {
    // Days from 1899-12-30 by the civil-from-days rule.
    y -= m <= 2;
    // Worked example for 1980-01-06: January counts as month 10 of 1979, so era 4, yoe 379, doy
    // 306 + 6 - 1 = 311 and doe 138737. Then 584388 + 138737 - 719468 = 3657 days after
    // 1970-01-01, and adding 25569 gives 29226.
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = y - era * 400;
    const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468 + 25569;
}

// Each row is a GPS time as a day number plus a fraction of a day. Rows just after a leap second
// add the new offset in seconds, e.g. +14/86400 on 2006-01-01, because GPS time is that many
// seconds ahead of UTC midnight.
TEST(GpsUtcOffset, TheOffsetInForceAtEachDate) {
    struct Case {
        double gpsTime;
        int offset;
    } cases[] = {
        {Day(1980, 1, 6), 0},
        {Day(1981, 7, 1), 0}, // 00:00:00 GPS is still 23:59:60 UTC
        {Day(1981, 7, 1) + 1.0 / 86400, 1},
        {Day(1999, 1, 1) + 0.5, 13},
        {Day(2005, 4, 2), 13},
        {Day(2005, 12, 31) + 0.5, 13},
        {Day(2006, 1, 1) + 14.0 / 86400, 14},
        {Day(2012, 6, 30) + 0.5, 15},
        {Day(2016, 12, 31) + 0.999, 17},
        {Day(2017, 1, 1) + 18.0 / 86400, 18},
        {Day(2020, 6, 1), 18},
        {Day(2026, 3, 14), 18},
        {0.5, 18}, // a time of day without a date: today's offset
    };
    // A value under one day carries no date, and the table expects the latest offset, 18, for it.
    for (const Case& c : cases) EXPECT_EQ(GpsUtcOffsetAt(c.gpsTime), c.offset) << c.gpsTime;
}

} // namespace
} // namespace fixtally
