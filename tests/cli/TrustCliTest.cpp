// fixtally-cli's checks of what it is given and the notes it adds where a figure could
// mislead: true points, times, JSON on stdout, heights, GPS time, moving logs, pictures.

#include "CliRunner.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using fixtally::testing::CliOutput;
using fixtally::testing::ExampleLog;
using fixtally::testing::Quoted;
using fixtally::testing::ReadWholeFile;

// Wraps RunCli with stderr kept in folder_; tests that need the corpus skip, or test less, when
// FIXTALLY_CORPUS does not exist.
class TrustCli : public ::testing::Test {
protected:
    CliOutput Cli(const std::string& arguments) {
        return fixtally::testing::RunCli(arguments, folder_ / "stderr.txt");
    }
    static std::string Corpus(const std::string& name) {
        return std::string(FIXTALLY_CORPUS) + "/" + name;
    }
    static bool HaveCorpus() { return std::filesystem::exists(FIXTALLY_CORPUS); }
    // Parses without exceptions: text that is not JSON gives a discarded value, which the tests
    // check with is_discarded or is_object.
    static nlohmann::json Parsed(const std::string& out) {
        return nlohmann::json::parse(out, nullptr, false);
    }

    fixtally::testing::TempFolder folder_{"fixtally-trust"};
};

TEST_F(TrustCli, CommandLineValuesThatCannotBeMeantAreUsageErrors) {
    // 13946.028 is refused as a latitude, while the next test reads 3540.874 as degrees and
    // minutes; read that way it would still be 139 degrees, beyond 90.
    struct Case {
        std::string arguments;
        std::string reason;
    } cases[] = {
        {"--true 135.68 139.77 40", "--true latitude \"135.68\" is outside -90..90"},
        {"--true 35.68 -190 40", "--true longitude \"-190\" is outside -180..180"},
        {"--true 13946.028 3540.874 40", "--true latitude \"13946.028\" is outside -90..90"},
        {"--range x 12:20:00", "--range start \"x\" is not a time"},
        {"--range '2026-03-14 12:10:00' 2026-13-99T12", "--range end \"2026-13-99T12\" is not"},
        {"--graph out.gif", "--graph \"out.gif\" needs the extension .png, .jpg or .jpeg"},
        {"--graph-plain out", "--graph-plain \"out\" needs the extension .png, .jpg or .jpeg"},
        {"--timeplot out.bmp", "--timeplot \"out.bmp\" needs the extension .png, .jpg or .jpeg"},
        {"--set LeapSecond=soon", "--set LeapSecond \"soon\" is not a whole number"},
    };
    // Every case also asks for --json, yet a usage error must still give exit code 2, an empty
    // stdout and a stderr that begins with the reason.
    for (const Case& c : cases) {
        const CliOutput run = Cli(Quoted(ExampleLog()) + " " + c.arguments + " --json");
        EXPECT_EQ(run.ExitCode, 2) << c.arguments;
        EXPECT_EQ(run.Err.rfind("fixtally-cli: " + c.reason, 0), 0u) << c.arguments << "\n"
                                                                     << run.Err;
        EXPECT_TRUE(run.Out.empty()) << c.arguments;
    }
}

// Coordinates in another form than decimal degrees are read as what they are, with a
// note; a far true point is warned about, and the figures are still given.
TEST_F(TrustCli, TruePointsReadAsMeantAndFarOnesWarnedAbout) {
    // The warning must open both the stderr warning and the first JSON note; the latitude is the
    // one expected after reading, for instance 3540.874 as degrees and minutes is 35 + 40.874 / 60
    // = 35.681233.
    struct Case {
        std::string truePoint;
        std::string warning; // on stderr, in the report's notes
        double latitude;
    } cases[] = {
        {"3540.874 13946.028 40", "true point latitude 3540.874 read as NMEA degrees and minutes",
         35.681233},
        {"35,6812 139,7671 40", "true point latitude 35,6812 read with a decimal comma", 35.6812},
        {"-33.86 -70.5 10", "true point 17,259 km from the average: wrong point?", -33.86},
    };
    for (const Case& c : cases) {
        const CliOutput run = Cli(Quoted(ExampleLog()) + " --json --true " + c.truePoint);
        ASSERT_EQ(run.ExitCode, 0) << c.truePoint << run.Err;
        EXPECT_NE(run.Err.find("fixtally-cli: warning: " + c.warning), std::string::npos)
            << run.Err;
        const nlohmann::json json = Parsed(run.Out);
        ASSERT_FALSE(json.is_discarded()) << run.Out;
        EXPECT_NEAR(json["statistics"]["reference"]["latitude_deg"].get<double>(), c.latitude,
                    1e-6);
        EXPECT_EQ(json["statistics"]["reference_kind"], "true");
        ASSERT_FALSE(json["notes"].empty());
        EXPECT_EQ(json["notes"][0].get<std::string>().rfind(c.warning, 0), 0u);
        // Even with a far or reinterpreted true point, the spread is still a number and not NaN.
        EXPECT_FALSE(std::isnan(json["statistics"]["horizontal_spread_m"].get<double>()));
    }
    // Without --json the same note appears in the text report, indented two spaces and ended by
    // CRLF.
    const CliOutput report = Cli(Quoted(ExampleLog()) + " --true -33.86 -70.5 10");
    EXPECT_NE(report.Out.find("  true point 17,259 km from the average: wrong point?\r\n"),
              std::string::npos)
        << report.Out;
}

TEST_F(TrustCli, JsonIsAlwaysOneObjectOnStdout) {
    // missing.nmea is never written, so loading fails with exit code 1.
    const std::string missing = Quoted(folder_ / "missing.nmea");
    // An HDOP limit of 0.01 rejects every fix, which gives exit code 4 and the status
    // no_effective_data.
    const std::string noFix = Quoted(ExampleLog()) + " --set HDOPlim=0.01";
    struct Case {
        std::string arguments;
        int exitCode;
        std::string status;
    } cases[] = {
        {Quoted(ExampleLog()) + " --json --accuracy --status --report", 0, "loaded"},
        {Quoted(ExampleLog()) + " --json --range 2026-03-14T12:10:00Z '2026-03-14 12:20:00'", 0,
         "loaded"},
        {missing + " --json", 1, "not_loaded"},
        {noFix + " --json --accuracy", 4, "no_effective_data"},
    };
    for (const Case& c : cases) {
        const CliOutput run = Cli(c.arguments);
        EXPECT_EQ(run.ExitCode, c.exitCode) << c.arguments << run.Err;
        const nlohmann::json json = Parsed(run.Out);
        // Whatever the outcome, stdout holds exactly one object with the status fields and an
        // error key.
        ASSERT_TRUE(json.is_object()) << c.arguments << "\n" << run.Out;
        EXPECT_EQ(json["status"], c.status);
        EXPECT_TRUE(json.contains("StatusPanel0") && json.contains("LabelStatus"));
        EXPECT_TRUE(json.contains("error"));
    }
    // The first case is run again to look inside: results duplicates statistics, each requested
    // part gets its own key, and error is null on success.
    const nlohmann::json all = Parsed(Cli(cases[0].arguments).Out);
    EXPECT_EQ(all["results"], all["statistics"]);
    EXPECT_TRUE(all["accuracy"].is_object());
    EXPECT_NE(all["report"].get<std::string>().find("Average coordinates standard."),
              std::string::npos);
    EXPECT_EQ(all["height_reference"], "msl");
    EXPECT_EQ(all["error"], nullptr);
    const nlohmann::json ranged = Parsed(Cli(cases[1].arguments).Out);
    // 601 fixes fit a log with one fix a second from 12:10:00 through 12:20:00 with both ends
    // counted; the ISO form with Z and the form with a space are both taken.
    EXPECT_EQ(ranged["statistics"]["fixes_accepted"], 601);
    const nlohmann::json failed = Parsed(Cli(cases[2].arguments).Out);
    // The message names the file without its folder.
    EXPECT_EQ(failed["error"], "<<Error!!>>   Can not open: missing.nmea");
}

// The NMEA output of an RTKLIB run and its .pos file are the same solution: under
// "ellipsoid" their average heights agree; under "msl" the NMEA heights are the GGA's
// and the .pos says that its heights stay ellipsoidal.
TEST_F(TrustCli, HeightReferenceOfNmeaAndRtklibLogs) {
    if (!HaveCorpus()) GTEST_SKIP() << "no corpus";
    const std::string nmea = Quoted(Corpus("nmea/rtklib_0759_single_utc.nmea"));
    const std::string pos = Quoted(Corpus("pos/rtklib_0759_single_utc.pos"));
    // Runs one log under one HeightRef value, hands its parsed JSON back through the pointer for
    // the later checks, and returns the average altitude.
    auto height = [this](const std::string& log, const std::string& ref, nlohmann::json* json) {
        const CliOutput run = Cli(log + " --json --set HeightRef=" + ref);
        EXPECT_EQ(run.ExitCode, 0) << run.Err;
        *json = Parsed(run.Out);
        return (*json)["statistics"]["average"]["altitude_m"].get<double>();
    };
    nlohmann::json a, b;
    // Under ellipsoid the two forms of the same solution agree to 1 mm.
    EXPECT_NEAR(height(nmea, "ellipsoid", &a), height(pos, "ellipsoid", &b), 0.001);
    EXPECT_EQ(a["height_reference"], "ellipsoid");
    EXPECT_EQ(a["height"], "Height: ellipsoidal (GRS80)");
    EXPECT_TRUE(b["notes"].empty());
    // Under msl only the NMEA log switches to GGA heights, so the .pos average stays higher by the
    // geoid's height.
    const double msl = height(nmea, "msl", &a);
    EXPECT_GT(height(pos, "msl", &b) - msl, 30); // the geoid lies about 36 m above GRS80 there
    EXPECT_EQ(a["height"], "Height: above mean sea level (from GGA)");
    EXPECT_EQ(b["height_reference"], "ellipsoid");
    // The .pos still reports ellipsoid despite the msl setting, and carries exactly one note
    // saying so.
    ASSERT_EQ(b["notes"].size(), 1u);
    EXPECT_NE(b["notes"][0].get<std::string>().find("ellipsoidal heights"), std::string::npos);
}

TEST_F(TrustCli, GpsTimesTakeTheLeapSecondsOfTheirDate) {
    const std::string dir = std::string(FIXTALLY_TEST_DATA) + "/pos/";
    // A copy of the 2005 log with every 2005/04/0 date moved to 2020, so that only the leap
    // seconds of the date differ.
    const std::string from2020 = (folder_ / "2020.pos");
    {
        // A 2005 solution moved to 2020: the same lines with another date.
        std::string text = ReadWholeFile(dir + "kinematic_mixed_plain.pos");
        // Replacing four characters turns 2005/04/0 into 2020/04/0, which cannot match again, so
        // searching on from the same position moves forward.
        for (std::size_t at = text.find("2005/04/0"); at != std::string::npos;
             at = text.find("2005/04/0", at))
            text.replace(at, 4, "2020");
        folder_.Write("2020.pos", text);
    }
    // The 2020 copy's times are 5 s earlier than the 2005 ones (23:59:42 against 23:59:47), the
    // gap between 18 s and 13 s; LeapSecond=16 overrides the date's value and gives 23:59:44; the
    // weektow file is already UTC and is not shifted.
    struct Case {
        std::string arguments;
        std::string range;
        std::string times;
    } cases[] = {
        {Quoted(dir + "kinematic_mixed_plain.pos"), "4/1/2005 23:59:47 to 4/2/2005 00:56:47",
         "Times: GPST less 13 s (GPS-UTC at the log's date)"},
        {Quoted(from2020), "4/1/2020 23:59:42 to 4/2/2020 00:56:42",
         "Times: GPST less 18 s (GPS-UTC at the log's date)"},
        {Quoted(dir + "kinematic_mixed_plain.pos") + " --set LeapSecond=16",
         "4/1/2005 23:59:44 to 4/2/2005 00:56:44", "Times: GPST less 16 s (LeapSecond setting)"},
        {Quoted(dir + "kinematic_mixed_utc_weektow.pos"), "4/1/2005 23:59:47 to 4/2/2005 00:56:47",
         "Times: UTC as written"},
    };
    for (const Case& c : cases) {
        const CliOutput run = Cli(c.arguments + " --report --status");
        ASSERT_EQ(run.ExitCode, 0) << c.arguments << run.Err;
        EXPECT_NE(run.Out.find(c.range), std::string::npos) << c.arguments << "\n" << run.Out;
        // The times note is a report line of its own: two spaces, the text, then CRLF.
        EXPECT_NE(run.Out.find("  " + c.times + "\r\n"), std::string::npos) << run.Out;
    }
}

// The rule is stated in the README: speeds above 1 m/s for most fixes, or run averages
// that drift apart by more than 30 m and five times their scatter.
TEST_F(TrustCli, MovingLogsAreToldApartFromStaticOnes) {
    // Without the corpus no moving log is tested, and only the three example logs are checked as
    // static.
    const std::string warning = "the receiver appears to have moved";
    std::vector<std::string> staticLogs = {ExampleLog(), ExampleLog("multi-gnss-gn.nmea"),
                                           ExampleLog("gns-dominated.nmea")};
    std::vector<std::string> movingLogs;
    if (HaveCorpus()) {
        movingLogs = {Corpus("nmea/gpsd_bundg_zeus_9.log"),
                      Corpus("pos/rtklib_crescent_moving_single_utc.pos")};
        for (const char* name :
             {"pos/rtklib_0759_static_gpst.pos", "pos/rtklib_0759_single_gpst.pos",
              "pos/rtklib_0759_kinematic_fix_gpst.pos", "nmea/rtklib_0759_single_utc.nmea",
              "nmea/rtklib_0759_kinematic_utc.nmea"})
            staticLogs.push_back(Corpus(name));
    }
    for (const std::string& log : movingLogs) {
        const CliOutput run = Cli(Quoted(log) + " --status");
        // A moving log is warned about on stderr, in the --status output, and, without --status,
        // as an indented report line.
        EXPECT_NE(run.Err.find("fixtally-cli: warning: " + warning), std::string::npos) << log;
        EXPECT_NE(run.Out.find(warning), std::string::npos) << log << run.Out; // status bar
        EXPECT_NE(Cli(Quoted(log)).Out.find("  " + warning), std::string::npos) << log;
    }
    for (const std::string& log : staticLogs) {
        const CliOutput run = Cli(Quoted(log) + " --status");
        // A static log must carry the warning nowhere, neither on stderr nor on stdout.
        EXPECT_EQ(run.Err.find(warning), std::string::npos) << log;
        EXPECT_EQ(run.Out.find(warning), std::string::npos) << log;
    }
}

TEST_F(TrustCli, ExpandModeSaysWhyAPlainLogHasNoData) {
    // The example log has no H-suffixed sentences, so expand mode finds nothing and says why.
    const CliOutput plain = Cli(Quoted(ExampleLog()) + " --expand");
    EXPECT_EQ(plain.ExitCode, 1);
    EXPECT_NE(plain.Err.find("*** No data ***  (expand mode reads only H-suffixed sentences"),
              std::string::npos)
        << plain.Err;
    // A file with no sentences at all also gives no data, but must not get the expand-mode
    // explanation.
    const std::string empty = folder_.Write("nothing.nmea", "no sentences here\n");
    const CliOutput none = Cli(Quoted(empty) + " --expand");
    EXPECT_EQ(none.ExitCode, 1);
    EXPECT_EQ(none.Err.find("expand mode"), std::string::npos) << none.Err;
}

TEST_F(TrustCli, PicturesTakeTheFormatOfTheirExtension) {
    struct Case {
        const char* name;
        std::string magic;
    } cases[] = {
        {"graph.png", "\x89PNG"}, {"graph.jpg", "\xFF\xD8\xFF"}, {"graph.JPEG", "\xFF\xD8\xFF"}};
    // The format follows the extension regardless of case, as graph.JPEG shows; each file's first
    // bytes must equal the signature given for its case.
    for (const Case& c : cases) {
        const std::string path = folder_ / c.name;
        const CliOutput run = Cli(Quoted(ExampleLog()) + " --graph-plain " + Quoted(path));
        ASSERT_EQ(run.ExitCode, 0) << run.Err;
        EXPECT_EQ(ReadWholeFile(path).substr(0, c.magic.size()), c.magic) << c.name;
    }
}
} // namespace
