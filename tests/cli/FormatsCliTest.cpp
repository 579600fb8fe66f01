// One receiver written by tools/loggen as NMEA, UBX and GPX: the same epochs give the
// same statistics in every format, to the precision each format writes; and --json says
// what kind of log it read and what the receiver claims of its accuracy.

#include "CliRunner.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace fixtally {
namespace {

using testing::JsonNumber;
using testing::Quoted;

class FormatsCli : public ::testing::Test {
protected:
    std::string Generate(const std::string& name, const std::string& options) {
        const std::string path = folder_ / name;
        const std::string command = std::string(FIXTALLY_BINARY_DIR) + "/loggen --epochs 900 " +
                                    "--seed 7 " + options + " -o " + Quoted(path);
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        return path;
    }
    testing::CliOutput Cli(const std::string& arguments) {
        return testing::RunCli(arguments, folder_ / "stderr.txt");
    }
    testing::TempFolder folder_{"fixtally-formats"};
};

TEST_F(FormatsCli, OneReceiverInThreeFormatsGivesTheSameFigures) {
    const std::string nmea = Generate("r.nmea", "--kind nmea");
    const std::string logs[] = {nmea, Generate("r.ubx", "--format ubx --ubx-dop"),
                                Generate("h.ubx", "--format ubx --ubx-hp --ubx-dop"),
                                Generate("r.gpx", "--format gpx")};
    const testing::CliOutput json = Cli("--compare " + Quoted(logs[0]) + " " + Quoted(logs[1]) +
                                        " " + Quoted(logs[2]) + " " + Quoted(logs[3]) + " --json");
    ASSERT_EQ(json.ExitCode, 0) << json.Err;
    const double spread = JsonNumber(json.Out, "horizontal_spread_m");
    ASSERT_GT(spread, 0.5);
    std::size_t at = 0;
    for (const std::string& log : logs) {
        at = json.Out.find(log, at);
        ASSERT_NE(at, std::string::npos) << log;
        SCOPED_TRACE(log);
        EXPECT_EQ(JsonNumber(json.Out, "fixes_accepted", at), 900);
        // NMEA writes 1e-6 minutes (2 mm), UBX 1e-7 degrees (1 cm), GPX 1e-8 degrees.
        EXPECT_NEAR(JsonNumber(json.Out, "horizontal_spread_m", at), spread, 0.01);
        EXPECT_LT(JsonNumber(json.Out, "from_first_m", at), 0.01);
        // NMEA writes the altitude to 0.1 m; the averages agree to that.
        EXPECT_NEAR(JsonNumber(json.Out, "average_altitude_m", at),
                    JsonNumber(json.Out, "average_altitude_m"), 0.06);
    }
}

TEST_F(FormatsCli, JsonNamesTheKindAndTheReceiversClaims) {
    const std::string ubx = Generate("c.ubx", "--format ubx");
    const testing::CliOutput withClaims = Cli(Quoted(ubx) + " --json");
    ASSERT_EQ(withClaims.ExitCode, 0) << withClaims.Err;
    EXPECT_NE(withClaims.Out.find("\"log_kind\": \"UBX\""), std::string::npos);
    EXPECT_NE(withClaims.Out.find("\"source\": \"UBX\""), std::string::npos) << withClaims.Out;
    EXPECT_EQ(JsonNumber(withClaims.Out, "fixes_with_horizontal_sigma"), 900);
    EXPECT_EQ(JsonNumber(withClaims.Out, "fixes_with_vertical_sigma"), 900);
    EXPECT_EQ(JsonNumber(withClaims.Out, "fixes_with_velocity"), 900);
    // loggen claims 1.5 m x HDOP horizontally, HDOP between 0.6 and 1.3.
    const double h = JsonNumber(withClaims.Out, "median_horizontal_sigma_m");
    EXPECT_GT(h, 0.9);
    EXPECT_LT(h, 2.0);

    const std::string nmea = Generate("c.nmea", "--kind nmea");
    const testing::CliOutput without = Cli(Quoted(nmea) + " --json");
    ASSERT_EQ(without.ExitCode, 0) << without.Err;
    EXPECT_NE(without.Out.find("\"log_kind\": \"NMEA\""), std::string::npos);
    EXPECT_NE(without.Out.find("\"source\": null"), std::string::npos);
    EXPECT_EQ(JsonNumber(without.Out, "fixes_with_horizontal_sigma"), 0);
    EXPECT_TRUE(std::isnan(JsonNumber(without.Out, "median_horizontal_sigma_m")));
}

} // namespace
} // namespace fixtally
