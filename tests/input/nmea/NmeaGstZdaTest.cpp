// GST error estimates join the epoch of their time as the receiver's claims; ZDA dates
// the epochs of a log whose position sentences carry no date.

#include "NmeaReaderTestSupport.h"

#include "convert/DatePattern.h"

#include <gtest/gtest.h>

#include <cmath>

namespace fixtally::test {
namespace {

std::string Gga(const char* time) {
    return Sentence(std::string("GPGGA,") + time +
                    ",4807.0380,N,01131.0000,E,1,08,0.9,545.4,M,46.9,M,,");
}

double Day(int y, int mo, int d, int h, int mi, double s) {
    return DayNumberFromDate(y, mo, d) + (h * 3600 + mi * 60 + s) / 86400.0;
}

TEST(NmeaGst, JoinsTheEpochOfItsTime) {
    LoadedNmea log(Gga("120000.00") + Sentence("GNGST,120000.00,1.2,2.5,1.5,35.0,0.8,0.6,2.9") +
                   Gga("120001.00") +
                   // A GST of another time, and one with a bad checksum: no claims.
                   Sentence("GPGST,115959.00,1.2,2.5,1.5,35.0,0.8,0.6,2.9") + Gga("120002.00") +
                   "$GPGST,120002.00,1.2,2.5,1.5,35.0,0.8,0.6,2.9*00\r\n" + Gga("120003.00"));
    ASSERT_EQ(log.Read(), 4);
    const FixClaims& claims = log.program.Store.Claims();
    EXPECT_EQ(claims.Source, ClaimSource::Gst);
    const FixClaim c = claims.At(0);
    EXPECT_DOUBLE_EQ(c.SigmaNorth, 0.8);
    EXPECT_DOUBLE_EQ(c.SigmaEast, 0.6);
    EXPECT_DOUBLE_EQ(c.SigmaUp, 2.9);
    EXPECT_DOUBLE_EQ(c.EllipseMajor, 2.5);
    EXPECT_DOUBLE_EQ(c.EllipseMinor, 1.5);
    EXPECT_DOUBLE_EQ(c.EllipseOrientation, 35.0);
    EXPECT_DOUBLE_EQ(c.ResidualRms, 1.2);
    for (std::size_t i = 1; i < 4; ++i) EXPECT_TRUE(std::isnan(claims.At(i).SigmaNorth)) << i;
}

TEST(NmeaGst, LogWithoutGstHasNoClaims) {
    LoadedNmea log(Gga("120000.00") + Gga("120001.00"));
    ASSERT_EQ(log.Read(), 2);
    EXPECT_TRUE(log.program.Store.Claims().Empty());
    EXPECT_EQ(log.program.Store.Claims().Source, ClaimSource::None);
}

TEST(NmeaZda, DatesAGgaOnlyLogAcrossMidnight) {
    // The ZDA follows the GGA of its second; the first epoch takes the log's first ZDA,
    // the first after midnight the new day although the last ZDA is of the old one.
    LoadedNmea log(Gga("235958.00") + Sentence("GPZDA,235958.00,31,12,2025,00,00") +
                   Gga("235959.00") + Sentence("GPZDA,235959.00,31,12,2025,00,00") +
                   Gga("000001.00") + Sentence("GPZDA,000001.00,01,01,2026,00,00") +
                   Gga("000002.00"));
    ASSERT_EQ(log.Read(), 4);
    const std::vector<FixRecord> r = log.Records();
    EXPECT_NEAR(r[0].Time, Day(2025, 12, 31, 23, 59, 58), 1e-9);
    EXPECT_NEAR(r[1].Time, Day(2025, 12, 31, 23, 59, 59), 1e-9);
    EXPECT_NEAR(r[2].Time, Day(2026, 1, 1, 0, 0, 1), 1e-9);
    EXPECT_NEAR(r[3].Time, Day(2026, 1, 1, 0, 0, 2), 1e-9);
}

TEST(NmeaZda, RmcDatesStay) {
    // With RMC sentences the dates are theirs, whatever a ZDA says.
    LoadedNmea log(Sentence("GPRMC,120000.00,A,4807.0380,N,01131.0000,E,0.0,0.0,150324,,,A") +
                   Gga("120000.00") + Sentence("GPZDA,120000.00,01,01,2020,00,00") +
                   Sentence("GPRMC,120001.00,A,4807.0380,N,01131.0000,E,0.0,0.0,150324,,,A") +
                   Gga("120001.00"));
    ASSERT_EQ(log.Read(), 2);
    EXPECT_NEAR(log.Records()[1].Time, Day(2024, 3, 15, 12, 0, 1), 1e-9);
}

TEST(NmeaZda, BrokenZdaLeavesTimesOfDay) {
    LoadedNmea log(Gga("120000.00") + Sentence("GPZDA,120000.00,31,02,2025,00,00") +
                   Gga("120001.00") + Sentence("GPZDA,120001.00,1,3,25,00,00"));
    ASSERT_EQ(log.Read(), 2);
    for (const FixRecord& r : log.Records()) EXPECT_LT(r.Time, 1);
}

} // namespace
} // namespace fixtally::test
