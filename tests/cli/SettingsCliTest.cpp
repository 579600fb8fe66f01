// Settings from the command line and from hostile INI files, as fixtally-cli takes them.

#include "CliRunner.h"

#include <gtest/gtest.h>

#include <string>

using namespace fixtally::testing;

namespace {

class SettingsCli : public ::testing::Test {
protected:
    // Hands RunCli a stderr file inside folder_; the result carries the exit code, stdout and
    // stderr used below.
    CliOutput Cli(const std::string& arguments) {
        return RunCli(arguments, folder_ / "stderr.txt");
    }
    std::string Example() const { return Quoted(ExampleLog()); }

    TempFolder folder_{"fixtally-settings-cli"};
};

} // namespace

// Every value the program would silently correct or misread is refused with what the key
// accepts; exit code 2 and nothing on stdout.
TEST_F(SettingsCli, SetValuesOutsideWhatTheKeyAccepts) {
    // Each Reason is checked only as the start of stderr, so shortened ones, such as the NMEA_QU 9
    // case, check just the opening of the accepted list.
    const struct {
        std::string Set, Reason;
    } cases[] = {
        {"NMEA_QU=foo", "--set NMEA_QU \"foo\" is not one of 0 Invalid, 1 SPS, 2 DGPS, 3 PPS, "
                        "4 RTK, 5 Float RTK, 6 Estimated, 7 Manual input, 8 Simulator (digits or "
                        "names)"},
        {"NMEA_QU=9", "--set NMEA_QU \"9\" is not one of 0 Invalid"},
        {"RTK_QU=0", "--set RTK_QU \"0\" is not one of 1 fix, 2 float"},
        {"NMEA_QS=>>", "--set NMEA_QS \">>\" is not one of <=, =, >=, <>"},
        {"2drms=2", "--set 2drms \"2\" is not 0 or 1"},
        {"DateFormat=banana", "--set DateFormat \"banana\" is not a date pattern of y, m and d"},
        {"DateFormat=/mm/dd", "--set DateFormat \"/mm/dd\" is not a date pattern"},
        {"GPixels=100", "--set GPixels \"100\" is not a whole number from 1 to 80"},
        {"PosDecimal=2", "--set PosDecimal \"2\" is not 0 (as many as the log has) or a whole "
                         "number from 3 to 9"},
        {"LeapSecond=99999", "--set LeapSecond \"99999\" is not a whole number from -1000 to 1000"},
        {"HeightRef=geoid", "--set HeightRef \"geoid\" is not msl or ellipsoid"},
        {"DateFormat=" + std::string(40, 'y'), "--set DateFormat is longer than 32 characters"},
    };
    for (const auto& c : cases) {
        CliOutput run = Cli(Example() + " --set '" + c.Set + "'");
        EXPECT_EQ(run.ExitCode, 2) << c.Set;
        // rfind from position 0 can only match at the very start, so this asserts that stderr
        // begins with the program name and the reason.
        EXPECT_EQ(run.Err.rfind("fixtally-cli: " + c.Reason, 0), 0u) << c.Set << "\n" << run.Err;
        EXPECT_TRUE(run.Out.empty()) << c.Set;
    }
}

TEST_F(SettingsCli, QualitiesByNameAndOtherAcceptedValues) {
    // The name rtk and the operator <= stand in for digits; the JSON then shows the criterion as
    // <=4 RTK.
    CliOutput named = Cli(Example() + " --json --set NMEA_QU=rtk --set 'NMEA_QS=<='");
    ASSERT_EQ(named.ExitCode, 0) << named.Err;
    EXPECT_NE(named.Out.find("<=4 RTK"), std::string::npos) << named.Out.substr(0, 2000);

    // Values beside the refused ones that must pass: an upper-case date pattern, 2drms 1, an empty
    // TrueLat and PosDecimal 0; DD.MM.YYYY is expected to write 14 March 2026 as 14.03.2026.
    CliOutput accepted = Cli(Example() + " --status --set 'DateFormat=DD.MM.YYYY' --set 2drms=1 "
                                         "--set TrueLat= --set PosDecimal=0");
    ASSERT_EQ(accepted.ExitCode, 0) << accepted.Err;
    EXPECT_NE(accepted.Out.find("14.03.2026 12:00:00 to "), std::string::npos) << accepted.Out;
}

// One line naming the nearest keys, no usage text.
TEST_F(SettingsCli, AnUnknownKeyNamesItsNeighbours) {
    // HDOPlimit is one letter from HDOPlim; the whole of stderr is compared, so any usage text
    // after the line fails the test.
    CliOutput run = Cli(Example() + " --set HDOPlimit=2");
    EXPECT_EQ(run.ExitCode, 2);
    EXPECT_EQ(run.Err, "fixtally-cli: unknown setting HDOPlimit (nearest: HDOPlim, VDOPlim, "
                       "PDOPlim; fixtally-cli --list-settings lists them all)\n");
    EXPECT_TRUE(run.Out.empty());
}

TEST_F(SettingsCli, ListSettings) {
    CliOutput run = Cli("--list-settings");
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    // The listing must open with the [Option] section and its Version key; the other parts may
    // appear anywhere in it.
    EXPECT_EQ(run.Out.rfind("[Option]\n  Version  default the running version\n", 0), 0u);
    for (const char* part : {"  NMEA_QU  default \"1 SPS\"\n      NMEA fix quality compared",
                             "[Font] (INI file only)\n", "  EngFontSize  default \"9\"\n",
                             "accepts a whole number from 6 to 72\n", "[CSVdecimals]\n"})
        EXPECT_NE(run.Out.find(part), std::string::npos) << part;
    EXPECT_TRUE(run.Err.empty());
}

// A corrupted settings file: a 1 MiB date format would be worked through for every time
// written. It is refused with a warning, and the export has the default's dates.
TEST_F(SettingsCli, AnIniFileOverItsLimitsExportsWithTheDefaults) {
    // 1 << 20 is 1048576 characters, far past the 32-character limit; the file also holds an
    // NMEA_QS outside its list and an EngFontSize below 6.
    const std::string ini =
        folder_.Write("m.ini", "[Option]\nDateFormat=" + std::string(1 << 20, 'y') +
                                   "\nNMEA_QS=>>\n[Font]\nEngFontSize=0\n");
    // The log is copied into folder_ so that the export lands beside it as log.csv.
    const std::string log = folder_.Write("log.nmea", ReadWholeFile(ExampleLog()));
    // Unlike --set, bad INI values do not stop the run: exit code 0, with one warning per key,
    // each naming its own remedy.
    CliOutput run = Cli(Quoted(log) + " --export-track --ini " + Quoted(ini) + " --yes");
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_NE(run.Err.find("fixtally-cli: warning: " + ini +
                           ": [Option] DateFormat is longer than 32 characters; the default is "
                           "used\n"),
              std::string::npos)
        << run.Err;
    EXPECT_NE(run.Err.find(": [Option] NMEA_QS \">>\" is not one of <=, =, >=, <>; it is "
                           "corrected where it is used\n"),
              std::string::npos)
        << run.Err;
    EXPECT_NE(run.Err.find(": [Font] EngFontSize \"0\" is not a whole number from 6 to 72; the "
                           "default 9 is used\n"),
              std::string::npos)
        << run.Err;
    const std::string csv = ReadWholeFile(folder_ / "log.csv");
    // The CSV dates follow the default pattern, because the oversized pattern was dropped.
    EXPECT_NE(csv.find("\n3/14/2026 12:00:00,"), std::string::npos) << csv.substr(0, 300);
}
