// The u-blox UBX reader: the fields of an epoch, the fix quality table, the time sources,
// and frames that are broken, cut off or of no use.

#include "UbxFrames.h"

#include "../../support/TempFolder.h"
#include "app/LogLoading.h"
#include "app/Program.h"
#include "convert/DatePattern.h"
#include "input/ubx/UbxReader.h"
#include "platform/HeadlessPlatform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace fixtally {
namespace {

using testing::NavDop;
using testing::NavHpPosLlh;
using testing::NavPvt;
using testing::NavTimeGps;
using testing::PvtFields;
using testing::TempFolder;
using testing::UbxFrameBytes;
using testing::UbxPayload;

struct UbxRead {
    LoadResult Result;
    FixStore Store;
    std::vector<FixRecord> Records() const {
        std::vector<FixRecord> out;
        for (std::size_t i = 0; i < Store.Count(); ++i) out.push_back(Store.At(i));
        return out;
    }
};

UbxRead ReadBytes(const TempFolder& folder, const std::string& bytes, int leapSecond = 18) {
    Settings settings;
    settings.LeapSecond = std::to_string(leapSecond);
    ReadOptions options;
    options.Options = &settings;
    ReadObserver observer;
    UbxRead read;
    read.Result = ReadUbxLog(folder.Write("log.ubx", bytes), options, observer, read.Store);
    return read;
}

double Day(int y, int mo, int d, int h, int mi, double s) {
    return DayNumberFromDate(y, mo, d) + (h * 3600 + mi * 60 + s) / 86400.0;
}

TEST(UbxReader, NavPvtGivesEveryField) {
    TempFolder folder("ubx");
    PvtFields f;
    f.Nano = 250000000;
    const UbxRead read = ReadBytes(folder, NavPvt(f) + NavDop(f.Tow, 160, 210, 90));
    ASSERT_EQ(read.Result.Outcome, LoadOutcome::Loaded);
    ASSERT_EQ(read.Store.Count(), 1u);
    const FixRecord r = read.Store.At(0);
    EXPECT_NEAR(r.Time, Day(2024, 3, 6, 11, 59, 42.25), 1e-9);
    EXPECT_NEAR(r.Latitude, 48.1234567, 1e-9);
    EXPECT_NEAR(r.Longitude, 11.7654321, 1e-9);
    EXPECT_DOUBLE_EQ(r.Altitude, 512.345); // above mean sea level, as GGA gives it
    EXPECT_DOUBLE_EQ(r.Hdop, 0.9);
    EXPECT_DOUBLE_EQ(r.Vdop, 2.1);
    EXPECT_DOUBLE_EQ(r.Pdop, 1.56); // NAV-PVT's own before NAV-DOP's
    EXPECT_NEAR(r.Speed, 0.224 * 3600 / 1852, 1e-12);
    EXPECT_EQ(r.SatsUsed, 12);
    EXPECT_EQ(r.FixQuality, u'1');
    EXPECT_EQ(r.SatsExtra, 255);
    EXPECT_EQ(r.DgpsFlag, 0);

    const FixClaims& claims = read.Store.Claims();
    EXPECT_EQ(claims.Source, ClaimSource::Ubx);
    const FixClaim c = claims.At(0);
    EXPECT_DOUBLE_EQ(c.SigmaHorizontal, 1.234);
    EXPECT_DOUBLE_EQ(c.SigmaUp, 2.345);
    EXPECT_TRUE(std::isnan(c.SigmaNorth));
    EXPECT_DOUBLE_EQ(c.VelocityNorth, 0.1);
    EXPECT_DOUBLE_EQ(c.VelocityEast, -0.2);
    EXPECT_DOUBLE_EQ(c.VelocityUp, -0.3);
    EXPECT_DOUBLE_EQ(c.EllipsoidHeight, 560.123);
    EXPECT_EQ(read.Result.Log.LogPosDecimals, 7);
}

TEST(UbxReader, FixTypeAndFlagsGiveTheNmeaQualityDigits) {
    struct Case {
        unsigned FixType, Flags;
        char16_t Quality; // 0: not stored
    } cases[] = {
        {0, 0x01, 0},    {3, 0x00, 0},    {1, 0x01, u'6'}, {2, 0x01, u'1'},
        {3, 0x01, u'1'}, {3, 0x03, u'2'}, {3, 0x41, u'5'}, {3, 0x81, u'4'},
        {3, 0x83, u'4'}, {4, 0x01, u'6'}, {5, 0x01, 0},
    };
    TempFolder folder("ubx");
    for (const Case& c : cases) {
        PvtFields f;
        f.FixType = c.FixType;
        f.Flags = c.Flags;
        const UbxRead read = ReadBytes(folder, NavPvt(f));
        SCOPED_TRACE(std::to_string(c.FixType) + " flags " + std::to_string(c.Flags));
        if (c.Quality == 0) {
            EXPECT_EQ(read.Store.Count(), 0u);
            EXPECT_EQ(read.Result.Outcome, LoadOutcome::NoData);
            EXPECT_EQ(read.Result.Diagnostics.EpochsWithoutFix, 1);
            continue;
        }
        ASSERT_EQ(read.Store.Count(), 1u);
        EXPECT_EQ(read.Store.At(0).FixQuality, c.Quality);
        EXPECT_EQ(read.Store.At(0).DgpsFlag, (c.Flags & 0x02) ? 1 : 0);
    }
}

TEST(UbxReader, TimeFromPvtThenGpsWeekThenTimeOfDay) {
    TempFolder folder("ubx");
    PvtFields f;
    f.Valid = 0x02; // time valid, date not
    // Week 2304 starts on 2024-03-03; 216000 s into it is Tuesday 12:00:00 GPS.
    const std::string week = NavTimeGps(f.Tow, 2304, 18, 0x07);
    const UbxRead withWeek = ReadBytes(folder, NavPvt(f) + week);
    ASSERT_EQ(withWeek.Store.Count(), 1u);
    EXPECT_NEAR(withWeek.Store.At(0).Time, Day(2024, 3, 5, 11, 59, 42), 1e-9);

    // Without a valid leap second count the setting's value applies.
    const UbxRead settingLeap = ReadBytes(folder, NavPvt(f) + NavTimeGps(f.Tow, 2304, 0, 0x03), 16);
    ASSERT_EQ(settingLeap.Store.Count(), 1u);
    EXPECT_NEAR(settingLeap.Store.At(0).Time, Day(2024, 3, 5, 11, 59, 44), 1e-9);

    // The time of week alone gives the time of day, as a log without dates does.
    const UbxRead dayOnly = ReadBytes(folder, NavPvt(f));
    ASSERT_EQ(dayOnly.Store.Count(), 1u);
    EXPECT_NEAR(dayOnly.Store.At(0).Time, (11 * 3600 + 59 * 60 + 42) / 86400.0, 1e-9);

    // No valid time at all: the epoch is skipped and counted.
    f.Valid = 0;
    const UbxRead none = ReadBytes(folder, NavPvt(f));
    EXPECT_EQ(none.Store.Count(), 0u);
    EXPECT_EQ(none.Result.Diagnostics.EpochsWithoutFix, 1);
}

TEST(UbxReader, HighPrecisionPositionWinsOverPvt) {
    TempFolder folder("ubx");
    PvtFields f;
    const std::string hp =
        NavHpPosLlh(f.Tow, 481234567, 42, 117654321, -37, 512345, 123); // 12.3 mm
    const UbxRead read = ReadBytes(folder, NavPvt(f) + hp);
    ASSERT_EQ(read.Store.Count(), 1u);
    const FixRecord r = read.Store.At(0);
    EXPECT_NEAR(r.Latitude, 48.123456742, 1e-12);
    EXPECT_NEAR(r.Longitude, 11.765432063, 1e-12);
    EXPECT_EQ(r.FixQuality, u'1'); // the fix state still comes from NAV-PVT
    EXPECT_DOUBLE_EQ(read.Store.Claims().At(0).SigmaHorizontal, 0.0123);
    EXPECT_EQ(read.Result.Log.LogPosDecimals, 9);
}

TEST(UbxReader, BrokenFramesAreSkippedAndCounted) {
    TempFolder folder("ubx");
    PvtFields a, b, c;
    b.Tow = a.Tow + 1000;
    b.Second = 43;
    c.Tow = a.Tow + 2000;
    c.Second = 44;
    std::string bad = NavPvt(b);
    bad[20] ^= 0x55; // payload changed: checksum fails
    // A 64 KiB frame of another class between them, and NMEA text.
    const std::string big = UbxFrameBytes(0x02, 0x15, std::string(65535, '\x01'));
    const std::string text =
        "$GPGGA,115942.00,4807.4074,N,01145.9259,E,1,08,1.0,512.3,M,,M,,*00\r\n";
    std::string cut = NavPvt(c);
    cut.resize(cut.size() - 10); // runs past the end of the file
    const UbxRead read = ReadBytes(folder, NavPvt(a) + bad + big + text + cut);
    EXPECT_EQ(read.Result.Outcome, LoadOutcome::Loaded);
    EXPECT_EQ(read.Store.Count(), 1u);
    EXPECT_EQ(read.Result.Diagnostics.ChecksumFailures, 1);
    EXPECT_EQ(read.Result.Diagnostics.TruncatedFrames, 1);
    EXPECT_GE(read.Result.Diagnostics.SkippedBytes, static_cast<std::int64_t>(text.size()));
}

TEST(UbxReader, FrameWithinABrokenOneIsFound) {
    // A sync pair whose length runs past the end hides nothing: the frame after it reads.
    TempFolder folder("ubx");
    PvtFields f;
    const std::string fake = std::string("\xB5\x62\x01\x07\xFF\x00", 6);
    const UbxRead read = ReadBytes(folder, fake + NavPvt(f));
    ASSERT_EQ(read.Store.Count(), 1u);
}

TEST(UbxReader, LogOfRawMeasurementsOnlyHasNoData) {
    TempFolder folder("ubx");
    std::string raw;
    for (int i = 0; i < 5; ++i) raw += UbxFrameBytes(0x02, 0x15, std::string(400, '\x07'));
    const UbxRead read = ReadBytes(folder, raw);
    EXPECT_EQ(read.Result.Outcome, LoadOutcome::NoData);
    EXPECT_EQ(read.Store.Count(), 0u);
    EXPECT_TRUE(read.Store.Claims().Empty());
}

TEST(UbxReader, EpochsSplitOnTheTimeOfWeek) {
    TempFolder folder("ubx");
    std::string log;
    for (int i = 0; i < 3000; ++i) {
        PvtFields f;
        f.Tow = 216000000u + static_cast<std::uint32_t>(i) * 200;
        f.Valid = 0x02;
        log += NavPvt(f) + NavDop(f.Tow, 150, 200, 100 + static_cast<unsigned>(i % 50));
    }
    const UbxRead read = ReadBytes(folder, log);
    ASSERT_EQ(read.Store.Count(), 3000u);
    EXPECT_DOUBLE_EQ(read.Store.At(2999).Hdop, (100 + 2999 % 50) / 100.0);
    EXPECT_EQ(read.Store.Claims().Count(), 3000u);
}

// The loading driver: which reader a file goes to, and what the status bar says.
struct LoadCase {
    std::string Name;
    std::string Content;
    std::vector<std::pair<std::string, std::string>> Settings;
    std::string Panel0;
    LogKind Kind;
    std::size_t Records;
};

TEST(UbxLoading, ReaderChosenByContentAndSettings) {
    TempFolder folder("ubx");
    PvtFields f;
    const std::string frames = NavPvt(f);
    PvtFields noFix;
    noFix.FixType = 0;
    const std::string body = "GPRMC,115942.00,A,4807.4074,N,01145.9259,E,0.0,0.0,060324,,,A";
    unsigned sum = 0;
    for (char ch : body) sum ^= static_cast<unsigned char>(ch);
    const char hex[] = "0123456789ABCDEF";
    const std::string nmea = "$" + body + "*" + hex[sum >> 4] + hex[sum & 15] + "\r\n";
    const std::vector<LoadCase> cases = {
        {"a.ubx", frames, {}, " Completed: a.ubx", LogKind::Ubx, 1},
        // An NMEA log holding UBX solutions is read as UBX, unless UBXprefer is off.
        {"b.log", nmea + frames, {}, " Completed: b.log", LogKind::Ubx, 1},
        {"c.log", nmea + frames, {{"UBXprefer", "0"}}, " Completed: c.log", LogKind::Nmea, 1},
        // An INI that still lists .ubx under NMEAext keeps reading it as UBX.
        {"d.ubx", frames, {{"NMEAext", ".nmea.log.ubx"}}, " Completed: d.ubx", LogKind::Ubx, 1},
        {"e.ubx", UbxFrameBytes(0x02, 0x15, "xx"), {}, " e.ubx  *** No data ***", LogKind::Ubx, 0},
        // Solution frames without a fix: the NMEA sentences around them are the log.
        {"f.log", nmea + NavPvt(noFix) + nmea, {}, " Completed: f.log", LogKind::Nmea, 2},
    };
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.Name);
        HeadlessPlatform ui;
        Program program{ui};
        for (const auto& [key, value] : c.Settings) {
            if (key == "UBXprefer") program.Settings.UBXprefer = value == "1";
            if (key == "NMEAext") program.Settings.NMEAext = value;
        }
        program.Log.LogFileName = folder.Write(c.Name, c.Content);
        LoadLogFile(program);
        EXPECT_EQ(program.Main.StatusPanel0, c.Panel0);
        EXPECT_EQ(program.Store.Count(), c.Records);
        if (c.Records > 0) {
            EXPECT_EQ(program.Log.Kind, c.Kind);
        }
    }
}

} // namespace
} // namespace fixtally
