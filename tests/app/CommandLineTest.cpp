/*
 * Tests the command-line and dropped-file entry points against a Program driven by a headless
 * platform. The inputs are files written into a temporary folder. Before each test the fixture
 * points the program at an INI file with no entries. The last test checks DesktopRequestOf with no
 * Program at all, together with the usage and version texts.
 */
#include "app/CommandLine.h"
#include "app/Program.h"
#include "platform/HeadlessPlatform.h"

#include "../support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace fixtally;

namespace {

// One epoch as a plain RMC and GGA pair, with no H suffix on the sentence names.
const char* const NmeaEpochs =
    "$GPRMC,120000.00,A,3540.874442,N,13946.027900,E,0.01,126.3,140326,,,A*66\r\n"
    "$GPGGA,120000.00,3540.874442,N,13946.027900,E,1,10,0.8,40.8,M,39.4,M,,*5A\r\n";

class CommandLine : public ::testing::Test {
protected:
    // Each test starts from an empty INI, so only the INI files the tests write themselves change
    // the settings.
    void SetUp() override { program.IniPath = Write("start.ini", ""); }

    std::string Write(const std::string& name, const std::string& content) {
        return folder_.Write(name, content);
    }

    // Declared before ui and program, so the folder exists before the program is built.
    fixtally::testing::TempFolder folder_{"fixtally-cmdline"};
    HeadlessPlatform ui;
    Program program{ui};
};

} // namespace

TEST_F(CommandLine, ExpandSwitchInEitherCaseAndTheLastLogWins) {
    program.Main.Caption = "Fixtally. Ver2.24";
    const std::string first = Write("first.nmea", NmeaEpochs);
    const std::string second = Write("second.nmea", NmeaEpochs);
    // Both "/h" and "/H" switch expand mode; the expected log name is second, the last log among
    // the arguments.
    ProcessCommandLine(program, {first, "/h", second, "/H", "notes.png"});
    EXPECT_TRUE(program.Log.ExpandMode);
    EXPECT_EQ(program.Main.Caption, "Fixtally. Ver2.24 *** Expand mode ***");
    EXPECT_EQ(program.Log.LogFileName, second);
    // Expand mode decodes only the H-suffixed sentences, so plain ones give no data, and
    // the status says why.
    EXPECT_EQ(program.Main.StatusPanel0,
              " second.nmea  *** No data ***  (expand mode reads only H-suffixed sentences such "
              "as $GPGGAH; this log has plain ones)");
}

TEST_F(CommandLine, IniArgumentIsReadBeforeTheLogIsChosen) {
    // The INI file makes ".gps" an NMEA extension; without it the log is no data file.
    const std::string ini = Write("mine.ini", "[Option]\nNMEAext=.gps\n");
    const std::string log = Write("track.gps", NmeaEpochs);
    ProcessCommandLine(program, {log, ini});
    EXPECT_EQ(program.IniPath, ini);
    EXPECT_EQ(program.Settings.NMEAext, ".gps");
    // A completed load shows that ".gps" was taken as an NMEA extension.
    EXPECT_EQ(program.Main.StatusPanel0, " Completed: track.gps");
}

TEST_F(CommandLine, DroppedIniReloadsTheCurrentLogAndAnyOtherFileIsLoaded) {
    const std::string log = Write("track.nmea", NmeaEpochs);
    HandleDroppedFiles(program, {log});
    EXPECT_EQ(program.Main.StatusPanel0, " Completed: track.nmea");

    const std::string ini = Write("other.ini", "[Option]\nHDOPlim=0.5\n");
    // The status is cleared, so the Completed text seen afterwards must come from a new load of
    // track.nmea.
    program.Main.StatusPanel0.clear();
    HandleDroppedFiles(program, {ini});
    EXPECT_EQ(program.IniPath, ini);
    EXPECT_EQ(program.Settings.HDOPlim, "0.5");
    EXPECT_EQ(program.Main.StatusPanel0, " Completed: track.nmea");

    // A file of no known kind clears the status to the Not data text and disables recounting.
    HandleDroppedFiles(program, {Write("photo.jpg", "....")});
    EXPECT_EQ(program.Main.StatusPanel0, "  *** Not data file ***");
    EXPECT_FALSE(program.Main.MenuRecountEnabled);
}

TEST(DesktopCommandLine, HelpAndVersionAreAnsweredWithoutAWindow) {
    struct Case {
        std::vector<std::string> Arguments;
        DesktopRequest Expected;
    };
    // Each case pairs an argument list with the request it must produce.
    const Case cases[] = {
        {{}, DesktopRequest::OpenWindow},
        {{"track.nmea", "/H"}, DesktopRequest::OpenWindow},
        {{"--help"}, DesktopRequest::PrintUsage},
        {{"track.nmea", "-h"}, DesktopRequest::PrintUsage},
        {{"--version"}, DesktopRequest::PrintVersion},
        // The usage wins wherever it stands: it lists --version too.
        {{"--version", "--help"}, DesktopRequest::PrintUsage},
        // Near misses are file names, as before.
        {{"-help", "--helpx", "-H", "version"}, DesktopRequest::OpenWindow},
    };
    for (const Case& c : cases) {
        std::string line;
        // Joins the arguments for the failure message, so a failing case can be identified.
        for (const std::string& argument : c.Arguments) line += argument + " ";
        EXPECT_EQ(DesktopRequestOf(c.Arguments), c.Expected) << line;
    }
    const std::string usage = DesktopUsageText();
    // The usage text must mention each switch and argument placeholder.
    for (const char* argument : {"SETTINGS.ini", "/H", "LOG", "--help", "-h", "--version"})
        EXPECT_NE(usage.find(argument), std::string::npos) << argument;
    // rfind with position 0 matches only at the start, so this checks a prefix.
    EXPECT_EQ(DesktopVersionText().rfind("fixtally Ver", 0), 0u);
}
