// The UBX and GPX logs of the shared corpus, when it is present: each loads through the
// format table without a failure and gives the fixes that an independent count of its
// frames or points gives (epochs with a fix and a time; points not marked "none").

#include "app/LogLoading.h"
#include "app/Program.h"
#include "platform/HeadlessPlatform.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

namespace fixtally {
namespace {

namespace fs = std::filesystem;

struct CorpusLog {
    LogKind Kind;
    std::size_t Fixes;
};

const std::map<std::string, CorpusLog>& Expected() {
    static const std::map<std::string, CorpusLog> logs = {
        {"ubx/gpsd_navisys-gr701w.log", {LogKind::Ubx, 52}}, // 81 NAV-SOL epochs, 29 no fix
        {"ubx/gpsd_ublox-zed-f9t-ubx_nmea_l5.log", {LogKind::Ubx, 9}},
        {"ubx/gpsd_ublox8-uniqid-monhw.log", {LogKind::Ubx, 7}},
        {"ubx/pyubx2_pygpsdata-BADEOF1.log", {LogKind::Ubx, 1}},
        {"ubx/pyubx2_pygpsdata-MIXED.log", {LogKind::Ubx, 39}},
        {"ubx/pyubx2_pygpsdata-MIXED2.log", {LogKind::Ubx, 1}},
        {"ubx/pyubx2_pygpsdata-NAV.log", {LogKind::Ubx, 1}},
        {"ubx/pyubx2_pygpsdata-NAVHPPOS.log", {LogKind::Ubx, 2}}, // times of day only
        {"ubx/pyubx2_ucenter-ZEDF9P-configdebug.log", {LogKind::Ubx, 2}},
        {"gpx/gpsbabel_datalog.gpx", {LogKind::Gpx, 500}},
        {"gpx/gpsbabel_expertgps.gpx", {LogKind::Gpx, 64}},
        {"gpx/gpsbabel_fit-sample.gpx", {LogKind::Gpx, 533}},
        {"gpx/gpsbabel_garmin-oregon-700-output.gpx", {LogKind::Gpx, 997}},
        {"gpx/gpsbabel_garminconnect.gpx", {LogKind::Gpx, 68}},
        {"gpx/gpsbabel_globalsat_gh625XT.gpx", {LogKind::Gpx, 174}},
        {"gpx/gpsbabel_googletakeout.gpx", {LogKind::Gpx, 778}},
        {"gpx/gpsbabel_mtk_logger.gpx", {LogKind::Gpx, 803}}, // 14 points "none"
        {"gpx/gpsbabel_sbn.gpx", {LogKind::Gpx, 862}},        // 56 points "none"
        {"gpx/gpsbabel_skytraq-realdata.gpx", {LogKind::Gpx, 271}},
        {"gpx/gpsbabel_tpo-sample1.gpx", {LogKind::Gpx, 1558}},
    };
    return logs;
}

TEST(FormatCorpus, UbxAndGpxLogsGiveTheirFixes) {
    const fs::path corpus = FIXTALLY_CORPUS;
    if (!fs::exists(corpus / "ubx") && !fs::exists(corpus / "gpx"))
        GTEST_SKIP() << "no corpus at " << corpus;
    int seen = 0;
    for (const auto& [path, expected] : Expected()) {
        const fs::path file = corpus / path;
        if (!fs::exists(file)) continue;
        ++seen;
        SCOPED_TRACE(path);
        HeadlessPlatform ui;
        Program program{ui};
        program.Log.LogFileName = file.string();
        EXPECT_EQ(LoadLogFile(program), static_cast<int>(expected.Fixes));
        EXPECT_EQ(program.Store.Count(), expected.Fixes);
        EXPECT_EQ(program.Log.Kind, expected.Kind);
        // Tracks of walks and drives add the moving-receiver note after the name.
        EXPECT_EQ(program.Main.StatusPanel0.rfind(" Completed: " + file.filename().string(), 0), 0u)
            << program.Main.StatusPanel0;
        for (std::size_t i = 0; i < program.Store.Count(); ++i) {
            const FixRecord r = program.Store.At(i);
            ASSERT_TRUE(r.Latitude >= -90 && r.Latitude <= 90) << i;
            ASSERT_TRUE(r.Longitude >= -180 && r.Longitude <= 180) << i;
        }
    }
    EXPECT_GT(seen, 0);
}

} // namespace
} // namespace fixtally
