// RTKLIB solution files in the output forms of rnx2rtkp: each reads as the same solution
// as the plain form (calendar time, degrees) of the same run, tests/data/pos/README.md.

#include "../../support/TempFolder.h"
#include "CsvTestFiles.h"

#include "app/LogLoading.h"
#include "app/Program.h"
#include "app/Recount.h"
#include "convert/DatePattern.h"
#include "input/csv/CsvLayout.h"
#include "input/csv/CsvProfiles.h"
#include "input/csv/CsvReader.h"
#include "input/csv/RtklibForms.h"
#include "platform/HeadlessPlatform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

using namespace fixtally;

namespace {

// One loaded log: a headless platform, the Program built on it, and what LoadLog returned. Ui is
// declared before P, so it is constructed first and exists when P{Ui} runs; swapping the two
// members would hand P a platform that is not yet constructed.
struct Loaded {
    HeadlessPlatform Ui;
    Program P{Ui};
    int Result = 0;

    // The settings are filled before LoadLog runs: first the default profiles, then the leap
    // second as text, the form Settings keeps it in. Result is 115, the record count, when a
    // solution file loads, and -2 when a file is refused, as the tests below expect.
    Loaded(const std::string& path, int leapSecond) {
        AddDefaultProfiles(P.Settings);
        P.Settings.LeapSecond = std::to_string(leapSecond);
        P.Log.LogFileName = path;
        Result = LoadLog(P, path);
    }
};

// Reads a file of tests/data/pos with the given leap seconds; every case uses the default 16
// except the UTC one. Each call builds its own Program, so the plain load and the form load share
// no settings and no store.
std::unique_ptr<Loaded> Load(const std::string& file, int leapSecond = 16) {
    return std::make_unique<Loaded>(CsvTestData("pos/" + file), leapSecond);
}

// Returns the raw text of a data file, so the refusal test can cut or edit it before writing it
// out under another name.
std::string FileText(const std::string& file) {
    return fixtally::testing::ReadWholeFile(CsvTestData("pos/" + file));
}

// One output form of the same run, with the tolerances and expectations it is held to against the
// plain form.
struct FormCase {
    const char* File;
    int LeapSecond;  // the plain file is read with the same value
    double Degrees;  // how far a position may lie from the plain one
    double Metres;   // how far a height, spread or peak may lie from the plain one
    bool SameTexts;  // the result texts are the plain form's to the last character
    int PosDecimals; // the position decimals the form's texts justify
};

// GoogleTest calls this overload to print a parameter in failure messages; it shows only the file
// name instead of the struct's raw bytes.
void PrintTo(const FormCase& c, std::ostream* out) {
    *out << c.File;
}

class RtklibForms : public ::testing::TestWithParam<FormCase> {};

// The UTC file is compared with the GPST plain file read with the 13 leap seconds of 2005.
// Degrees, minutes and seconds (5 decimals of seconds) and ECEF or east/north/up metres
// (4 decimals) are rounded otherwise than 9 decimals of degrees: a fraction of a
// millimetre apart.
INSTANTIATE_TEST_SUITE_P(
    Forms, RtklibForms,
    ::testing::Values(FormCase{"kinematic_mixed_weektow.pos", 16, 0, 0, true, 7},
                      FormCase{"kinematic_mixed_utc_weektow.pos", 13, 0, 0, true, 7},
                      FormCase{"kinematic_mixed_dms.pos", 16, 3e-9, 0, false, 6},
                      FormCase{"kinematic_mixed_ecef.pos", 16, 3e-9, 2e-4, false, 7},
                      FormCase{"kinematic_mixed_enu.pos", 16, 3e-9, 2e-4, false, 7}),
    [](const auto& info) {
        // Builds the test name from the file name: kinematic_mixed_weektow.pos has 27 characters,
        // so substr(16, 27 - 20) keeps the 7 characters of weektow.
        std::string name = info.param.File;
        name = name.substr(16, name.size() - 20); // between "kinematic_mixed_" and ".pos"
        return name;
    });

// Loads the plain file and the form with the same leap seconds, then checks that the records, the
// statistics and the main window's texts agree within the case's tolerances.
TEST_P(RtklibForms, ReadAsThePlainFormReads) {
    const FormCase& c = GetParam();
    const auto plain = Load("kinematic_mixed_plain.pos", c.LeapSecond);
    const auto form = Load(c.File, c.LeapSecond);
    // Both logs must have loaded 115 records before the loop below reads indices 0 to 114 from
    // each store.
    ASSERT_EQ(plain->Result, 115);
    // On failure the status panel text is printed, since it names what the reader refused.
    ASSERT_EQ(form->Result, 115) << form->P.Main.StatusPanel0;
    EXPECT_EQ(form->P.Main.StatusPanel0, " Completed: " + std::string(c.File));
    EXPECT_EQ(form->P.Log.CsvProfile, "RTKLIB");
    EXPECT_TRUE(form->P.Log.IsRtklibLog);
    // The position decimals depend on the form, 7 or 6, while the altitude decimals are 4 for
    // every form.
    EXPECT_EQ(form->P.Log.LogPosDecimals, c.PosDecimals);
    EXPECT_EQ(form->P.Log.LogAltDecimals, 4);

    for (std::size_t i = 0; i < 115; ++i) {
        SCOPED_TRACE(i);
        const FixRecord a = plain->P.Store.At(i), b = form->P.Store.At(i);
        EXPECT_NEAR(b.Time, a.Time, 1e-9); // UTC against GPST - 13 s: a rounding apart
        EXPECT_NEAR(b.Latitude, a.Latitude, c.Degrees);
        EXPECT_NEAR(b.Longitude, a.Longitude, c.Degrees);
        EXPECT_NEAR(b.Altitude, a.Altitude, c.Metres);
        EXPECT_EQ(b.FixQuality, a.FixQuality);
        EXPECT_EQ(b.SatsUsed, a.SatsUsed);
        // RTKLIB rows give no HDOP, so every record's Hdop is expected to be NaN.
        EXPECT_TRUE(std::isnan(b.Hdop));
    }

    // The averages use the case's tolerances, while the spreads use a fixed 1e-4 for every form.
    const StatisticsResults& ra = plain->P.Results;
    const StatisticsResults& rb = form->P.Results;
    EXPECT_NEAR(rb.AveragePoint.Latitude, ra.AveragePoint.Latitude, c.Degrees);
    EXPECT_NEAR(rb.AveragePoint.Longitude, ra.AveragePoint.Longitude, c.Degrees);
    EXPECT_NEAR(rb.AveragePoint.Altitude, ra.AveragePoint.Altitude, c.Metres);
    EXPECT_NEAR(rb.ErrorSpread.Horizontal, ra.ErrorSpread.Horizontal, 1e-4);
    EXPECT_NEAR(rb.ErrorSpread.Altitude, ra.ErrorSpread.Altitude, 1e-4);
    const MainWindowModel& ma = plain->P.Main;
    const MainWindowModel& mb = form->P.Main;
    // These four texts are compared exactly for every form: the status label, the DGPS percentage,
    // and the averages of satellites and altitude.
    EXPECT_EQ(mb.LabelStatus, ma.LabelStatus);
    EXPECT_EQ(mb.tCenterEditDgpsP, ma.tCenterEditDgpsP);
    EXPECT_EQ(mb.tCenterEditSuAve, ma.tCenterEditSuAve);
    EXPECT_EQ(mb.tCenterEditAltAve, ma.tCenterEditAltAve);
    // Only the two week/time-of-week forms set SameTexts; the DMS, ECEF and ENU forms are held
    // only to the numeric tolerances above.
    if (c.SameTexts) {
        // Each entry pairs pointers to the same field in the plain model and the form model, so
        // one loop compares the eight remaining texts.
        for (const auto& [x, y] : {std::pair{&ma.tCenterEditLatAve, &mb.tCenterEditLatAve},
                                   {&ma.tCenterEditLonAve, &mb.tCenterEditLonAve},
                                   {&ma.tCenterEditH2drms, &mb.tCenterEditH2drms},
                                   {&ma.tCenterEditAlt2drms, &mb.tCenterEditAlt2drms},
                                   {&ma.tCenterEditEW2drms, &mb.tCenterEditEW2drms},
                                   {&ma.tCenterEditNS2drms, &mb.tCenterEditNS2drms},
                                   {&ma.tCenterEditHP, &mb.tCenterEditHP},
                                   {&ma.tCenterEditAP, &mb.tCenterEditAP}})
            EXPECT_EQ(*y, *x);
    }
}

// Tests the fix-quality filter on one form. By default it counts qualities of 1 and above;
// switching the comparison to <= and counting again keeps only the epochs of quality 1 or below.
TEST_P(RtklibForms, TheQualityFilterKeepsTheFixedSolutions) {
    const FormCase& c = GetParam();
    const auto form = Load(c.File, c.LeapSecond);
    ASSERT_EQ(form->Result, 115);
    EXPECT_EQ(form->P.Main.LabelDgps, ">=1 fix");
    EXPECT_EQ(form->P.Main.tCenterEditDgpsP, "100.0%");
    form->P.Settings.RTK_QS = "<=";
    // 31 / 115 = 0.2696, which shows with one decimal as 27.0%.
    CountFixes(form->P);
    EXPECT_EQ(form->P.Main.LabelDgps, "<=1 fix");
    EXPECT_EQ(form->P.Main.tCenterEditDgpsP, "27.0%"); // 31 fixed of 115
}

// Files that name themselves RTKLIB solutions but cannot be read say what they lack,
// and never load as a log without data.
TEST(RtklibFormsRefused, StatusSaysWhatIsMissing) {
    // Drops the whole "% ref pos" line, newline included: the erase length runs from the start of
    // the line to one past its '\n'.
    std::string noReference = FileText("kinematic_mixed_enu.pos");
    const std::size_t ref = noReference.find("% ref pos");
    ASSERT_NE(ref, std::string::npos);
    noReference.erase(ref, noReference.find('\n', ref) + 1 - ref);

    // Renames only the first of the three ECEF column titles. "r-sphe(m)" has the same nine
    // characters as "x-ecef(m)", so the columns stay aligned and only that title is unknown.
    std::string otherColumns = FileText("kinematic_mixed_ecef.pos");
    const std::size_t x = otherColumns.find("x-ecef(m)      y-ecef(m)      z-ecef(m)");
    ASSERT_NE(x, std::string::npos);
    otherColumns.replace(x, 9, "r-sphe(m)");

    struct Case {
        const char* Name;
        std::string Bytes;
        std::string Status;
    } cases[] = {
        {"enu_no_reference.pos", noReference,
         " <<Error!!>>   RTKLIB e/n/u-baseline solution without its reference position "
         "(\"% ref pos\" line) : enu_no_reference.pos"},
        {"other_columns.pos", otherColumns,
         " <<Error!!>>   RTKLIB solution without latitude/longitude, x/y/z-ecef or "
         "e/n/u-baseline columns : other_columns.pos"},
    };
    // Each case gets a fresh Program and writes its edited bytes under its own name, and the
    // expected status text ends with that name.
    for (const Case& c : cases) {
        HeadlessPlatform ui;
        Program p(ui);
        AddDefaultProfiles(p.Settings);
        const std::string path = WriteTestLog(c.Name, c.Bytes);
        p.Log.LogFileName = path;
        // -2 is the refusal result; the store must also stay empty, so a refused file never loads
        // as a log without data.
        EXPECT_EQ(LoadLog(p, path), -2) << c.Name;
        EXPECT_EQ(p.Main.StatusPanel0, c.Status);
        EXPECT_EQ(p.Store.Count(), 0u);
    }
}

// ExamineRtklibHeaderLine fills a layout from one header line at a time. RewriteRtklibLine then
// turns a data row of that layout into a comma-separated plain-form row, with calendar time and
// degrees.
TEST(RtklibLines, EachFormInThePlainForm) {
    RtklibLayout degrees, dms, ecef, enu;
    ASSERT_TRUE(ExamineRtklibHeaderLine(
        "%  GPST          latitude(deg) longitude(deg)  height(m)   Q  ns   sdn(m)", degrees));
    ASSERT_TRUE(ExamineRtklibHeaderLine(
        "%  UTC            latitude(d'\")   longitude(d'\")  height(m)   Q  ns   sdn(m)", dms));
    ASSERT_TRUE(ExamineRtklibHeaderLine(
        "%  GPST,x-ecef(m),y-ecef(m),z-ecef(m),Q,ns,sdx(m),sdy(m),sdz(m)", ecef));
    // The "% ref pos" line returns false yet still stores the reference in enu. The title line
    // examined after it on the same layout keeps that reference.
    EXPECT_FALSE(
        ExamineRtklibHeaderLine("% ref pos   : 35 07 55.42913  139 37 27.48129   75.4015", enu));
    ASSERT_TRUE(ExamineRtklibHeaderLine(
        "%  GPST  e-baseline(m)  n-baseline(m)  u-baseline(m)   Q  ns   sde(m)", enu));
    EXPECT_EQ(dms.Positions, RtklibPositions::Dms);
    EXPECT_EQ(dms.TimeTitle, "UTC");
    EXPECT_EQ(ecef.Positions, RtklibPositions::Ecef);
    ASSERT_TRUE(enu.HasReference);
    // 35 07 55.42913 gives 35 + 0.1166667 + 0.0153970 = 35.1320636 degrees, the latitude that the
    // zero e/n/u row below is rewritten to.
    EXPECT_NEAR(enu.RefLatitude, 35 + 7 / 60.0 + 55.42913 / 3600, 1e-12);
    EXPECT_DOUBLE_EQ(enu.RefHeight, 75.4015);

    // Plain is checked only when the outcome is Rewritten, so the AsItIs and Skip cases leave it
    // empty. Worked times: 518400 s is six days into week 1316, which gives 2005/04/02 00:00:00.
    // 521999.5 s is 3599.5 s later, 00:59:59.5. 518387 s is 13 s earlier, 2005/04/01 23:59:47. The
    // fraction of the second keeps the row's own decimals.
    struct Case {
        const RtklibLayout* Layout;
        const char* Line;
        RtklibLine Outcome;
        const char* Plain; // the rewritten line
    } cases[] = {
        // The plain form stays as it is.
        {&degrees, "2005/04/02 00:00:00.000   35.160872264  139.613830795    70.4895   2   7",
         RtklibLine::AsItIs, ""},
        {&degrees, "1316 518400.000   35.160872264  139.613830795    70.4895   2   7   0.8061",
         RtklibLine::Rewritten,
         "2005/04/02 00:00:00.000,35.160872264,139.613830795,70.4895,2,7,0.8061"},
        {&degrees, "1316,521999.5,35.1,139.6,70.4,1,7", RtklibLine::Rewritten,
         "2005/04/02 00:59:59.5,35.1,139.6,70.4,1,7"},
        // Week 1316 begins 2005-03-27; seconds of week past the last day run on.
        {&degrees, "1316 604800 35.1 139.6 70.4 1 7", RtklibLine::Rewritten,
         "2005/04/03 00:00:00,35.1,139.6,70.4,1,7"},
        {&degrees, "week 518400.000 35.1 139.6 70.4 1 7", RtklibLine::AsItIs, ""},
        {&dms, "1316 518387.000   35 09 39.14015  139 36 49.79086    70.4895   2   7",
         RtklibLine::Rewritten,
         "2005/04/01 23:59:47.000,35 09 39.14015,139 36 49.79086,70.4895,2,7"},
        {&dms, "1316,518387.000,  -0,30,00.00000,  -12,00,01.50000,  10.0,  2,  7",
         RtklibLine::Rewritten, "2005/04/01 23:59:47.000,-0 30 00.00000,-12 00 01.50000,10.0,2,7"},
        {&dms, "1316 518387.000   35 09 39.14015  139 36", RtklibLine::Skip, ""},
        // The plain file of the same run has 35.160872264 139.613830795 70.4895.
        {&ecef, "2005/04/02 00:00:00.000,-3976219.4712,3382373.3081,3652512.9267,2,7",
         RtklibLine::Rewritten, "2005/04/02 00:00:00.000,35.160872264,139.613830795,70.4894,2,7"},
        {&ecef, "1316 518400.000  -3976219.4712   x   3652512.9267   2   7", RtklibLine::Skip, ""},
        {&enu, "1316 518400.000      0.0000      0.0000        0.0000   2   7",
         RtklibLine::Rewritten, "2005/04/02 00:00:00.000,35.132063647,139.624300358,75.4015,2,7"},
    };
    // out is reset before every case, so a row left over from the previous case cannot satisfy the
    // next comparison.
    std::string out;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Line);
        out = "untouched";
        EXPECT_EQ(RewriteRtklibLine(c.Line, *c.Layout, out), c.Outcome);
        if (c.Outcome == RtklibLine::Rewritten) {
            EXPECT_EQ(out, c.Plain);
        }
    }
}

} // namespace
