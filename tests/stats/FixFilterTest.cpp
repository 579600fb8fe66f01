/*
 * Checks the fix filter and how the count reads its reference point. QualityPasses compares a
 * fix-quality character with an operator and a value from FilterLimits. Its last flag picks the
 * NMEA pair or the RTK pair. AcceptFix adds the position, the DOP limits and the count time range
 * to that check. ReadTrueCoordinates fills Results.TruePoint from the text settings, and
 * CountStatistics and CountFixes show how a refused or distant true point ends up in CountNotes.
 * GoodFix passes every check, so each case changes one field and sees one check decide.
 */
#include "stats/FixFilter.h"

#include "app/Program.h"
#include "app/Recount.h"
#include "app/TrueCoordinates.h"
#include "platform/HeadlessPlatform.h"

#include <gtest/gtest.h>

#include <cmath>

namespace fixtally {
namespace {

// Fix times are in days, so this is one millisecond. A fix one Ms outside Range shows that the
// range edges are exact, not widened.
constexpr double Ms = 1.0 / 86400000;

FixRecord GoodFix() {
    FixRecord fix;
    fix.Time = 46365.5;
    fix.Latitude = 35;
    fix.Longitude = 139;
    fix.FixQuality = u'1';
    return fix;
}

// Range starts at GoodFix's own time, so the unchanged fix already tests the inclusive start edge.
const TimeRange Range{46365.5, 46365.6};

// A blank quality passes whatever the operator and value, even the unknown operator 7. A real
// quality under the unknown operator 4 fails. 'A' counts as at most 1 but not as at least 1.
TEST(QualityPassesTest, OperatorsAndCharacters) {
    const struct {
        char16_t quality;
        int op;
        int value;
        bool passes;
    } cases[] = {
        {u' ', QualityEqual, 4, true},
        {u' ', QualityNotEqual, 1, true},
        {u' ', 7, 1, true},
        {u'1', QualityAtLeast, 1, true},
        {u'0', QualityAtLeast, 1, false},
        {u'A', QualityAtMost, 1, true},
        {u'A', QualityAtLeast, 1, false},
        {u'4', QualityEqual, 4, true},
        {u'5', QualityEqual, 4, false},
        {u'5', QualityNotEqual, 4, true},
        {u'4', QualityNotEqual, 4, false},
        {u'9', QualityAtMost, 8, false},
        {u'2', 4, 1, false}, // an unknown operator never passes
    };
    for (const auto& c : cases) {
        FilterLimits limits;
        limits.NmeaOperator = c.op;
        limits.NmeaQuality = c.value;
        // false selects NmeaOperator and NmeaQuality; the RTK pair stays at its defaults.
        EXPECT_EQ(QualityPasses(c.quality, limits, false), c.passes)
            << static_cast<char>(c.quality) << " op " << c.op << " value " << c.value;
    }
}

// With the flag set, only RtkOperator and RtkQuality decide. '1' passes "at most 1" even though
// the NMEA pair, "at least 4", refuses it.
TEST(QualityPassesTest, RtklibLogsUseTheirOwnPair) {
    FilterLimits limits;
    limits.NmeaOperator = QualityAtLeast;
    limits.NmeaQuality = 4;
    limits.RtkOperator = QualityAtMost;
    limits.RtkQuality = 1;
    EXPECT_TRUE(QualityPasses(u'1', limits, true));
    EXPECT_FALSE(QualityPasses(u'2', limits, true));
    EXPECT_FALSE(QualityPasses(u'1', limits, false));
}

// Limits are inclusive: HDOP equal to HdopLimit passes and 2.0001 fails. NaN DOPs skip the DOP
// checks, while a NaN position or NaN time refuses the fix.
TEST(AcceptFixTest, EachCheck) {
    FilterLimits limits;
    limits.HdopLimit = 2;
    limits.VdopLimit = 3;
    limits.PdopLimit = 4;
    EXPECT_TRUE(AcceptFix(GoodFix(), limits, false, Range));

    const struct {
        const char* what;
        void (*change)(FixRecord&);
        bool accepted;
    } cases[] = {
        {"no latitude", [](FixRecord& f) { f.Latitude = NaN; }, false},
        {"no longitude", [](FixRecord& f) { f.Longitude = NaN; }, false},
        {"HDOP at the limit", [](FixRecord& f) { f.Hdop = 2; }, true},
        {"HDOP above", [](FixRecord& f) { f.Hdop = 2.0001; }, false},
        {"VDOP above", [](FixRecord& f) { f.Vdop = 3.5; }, false},
        {"PDOP above", [](FixRecord& f) { f.Pdop = 4.5; }, false},
        {"NaN DOPs", [](FixRecord& f) { f.Hdop = f.Vdop = f.Pdop = NaN; }, true},
        {"at the start", [](FixRecord& f) { f.Time = Range.Start; }, true},
        {"at the end", [](FixRecord& f) { f.Time = Range.End; }, true},
        {"1 ms early", [](FixRecord& f) { f.Time = Range.Start - Ms; }, false},
        {"1 ms late", [](FixRecord& f) { f.Time = Range.End + Ms; }, false},
        {"NaN time", [](FixRecord& f) { f.Time = NaN; }, false},
        {"quality 0", [](FixRecord& f) { f.FixQuality = u'0'; }, false},
    };
    for (const auto& c : cases) {
        FixRecord fix = GoodFix();
        c.change(fix);
        EXPECT_EQ(AcceptFix(fix, limits, false, Range), c.accepted) << c.what;
    }
}

// A time of 0 is refused even when the range contains it. A NaN range start refuses a fix whose
// time lies below the finite end.
TEST(AcceptFixTest, TimeZeroIsRejectedEvenInsideTheRange) {
    FixRecord fix = GoodFix();
    fix.Time = 0;
    EXPECT_FALSE(AcceptFix(fix, FilterLimits{}, false, TimeRange{0, 1}));
    EXPECT_FALSE(AcceptFix(GoodFix(), FilterLimits{}, false, TimeRange{NaN, 50000}));
}

// Returns false when all three texts read, and true after a warning. The latitude is degrees,
// minutes and seconds: 35 + 39/60 + 29.1572/3600 = 35.658099. The W suffix makes the longitude
// negative, and the m unit is dropped from the altitude.
TEST(ReadTrueCoordinatesTest, ReadsAllThreeOrWarns) {
    HeadlessPlatform ui;
    Program p(ui);
    p.Settings.TrueLat = "N35 39 29.1572";
    p.Settings.TrueLon = "139.5W";
    p.Settings.TrueAlt = "40.5m";
    EXPECT_FALSE(ReadTrueCoordinates(p));
    EXPECT_NEAR(p.Results.TruePoint.Latitude, 35.658099, 1e-6);
    EXPECT_EQ(p.Results.TruePoint.Longitude, -139.5);
    EXPECT_EQ(p.Results.TruePoint.Altitude, 40.5);
    EXPECT_TRUE(ui.Messages.empty());

    // Each unreadable latitude leaves NaN and adds one warning, so three texts give three
    // messages.
    for (const char* bad : {"", "N", "abc"}) {
        p.Settings.TrueLat = bad;
        EXPECT_TRUE(ReadTrueCoordinates(p)) << bad;
        EXPECT_TRUE(std::isnan(p.Results.TruePoint.Latitude));
    }
    ASSERT_EQ(ui.Messages.size(), 3u);
    EXPECT_EQ(ui.Messages[0].Text, "Please set \"True coordinates\" correctly. ");
    EXPECT_EQ(ui.Messages[0].Kind, MessageKind::Warning);
    EXPECT_EQ(ui.Messages[0].Buttons, ButtonOk);
}

// The window's way: a coordinate out of range is refused in the status bar and the count
// goes on against the average; a far true point is counted with a warning.
TEST(ReadTrueCoordinatesTest, OutOfRangeFallsBackToTheAverageAndFarPointsAreWarned) {
    HeadlessPlatform ui;
    Program p(ui);
    p.Store.Replace();
    // Forty fixes one second apart lie inside CountRange, so an average reference exists when the
    // true point is refused.
    for (int i = 0; i < 40; ++i) {
        FixRecord fix = GoodFix();
        fix.Latitude = 35.68 + i * 1e-6;
        fix.Longitude = 139.77;
        fix.Time = 46000 + i / 86400.0;
        p.Store.Append(fix);
    }
    p.CountRange = {46000, 46001};
    p.Settings.UseAverage = false;
    p.Settings.TrueLat = "135.68";
    p.Settings.TrueLon = "139.77";
    p.Settings.TrueAlt = "40";
    // The out-of-range latitude does not fail the count. UseAverage is set back, and the reason
    // goes to CountNotes instead of to a message box.
    ASSERT_TRUE(CountStatistics(p));
    EXPECT_TRUE(p.Settings.UseAverage);
    EXPECT_FALSE(p.Results.UseTrueReference);
    EXPECT_TRUE(ui.Messages.empty());
    ASSERT_EQ(p.CountNotes.size(), 1u);
    EXPECT_EQ(p.CountNotes[0],
              "true point latitude 135.68 is outside -90..90: the reference stays Average "
              "coordinates");
    p.Settings.UseAverage = false; // chosen again in the window
    // CountFixes repeats the fallback and shows the same note in status panel 0 after two spaces.
    CountFixes(p);
    EXPECT_TRUE(p.Settings.UseAverage);
    ASSERT_EQ(p.CountNotes.size(), 1u);
    EXPECT_EQ(p.Main.StatusPanel0, "  " + p.CountNotes[0]);

    p.Settings.UseAverage = false;
    // A valid point far from the fixes does become the reference. Its note begins with the
    // distance and ends with the warning text, and the horizontal difference field is filled.
    p.Settings.TrueLat = "-33.86";
    p.Settings.TrueLon = "-70.5";
    CountFixes(p);
    EXPECT_TRUE(p.Results.UseTrueReference);
    ASSERT_EQ(p.CountNotes.size(), 1u);
    EXPECT_EQ(p.CountNotes[0].rfind("true point 17,2", 0), 0u) << p.CountNotes[0];
    EXPECT_NE(p.CountNotes[0].find(" km from the average: wrong point?"), std::string::npos);
    EXPECT_FALSE(p.Main.tCenterEditHorDiff.empty());
}

} // namespace
} // namespace fixtally
