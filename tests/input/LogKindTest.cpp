/*
 * Checks that LogFileKind picks a log kind from a path's extension under the given settings, that
 * BuildOpenFilter lists the default extensions by kind, and the version text.
 */
#include "input/LogKind.h"
#include "settings/Version.h"

#include <gtest/gtest.h>

using namespace fixtally;

TEST(LogFileKind, ExtensionsAgainstTheSettings) {
    Settings defaults;
    Settings capitals;
    // Path extensions match in any case (A.TXT, x.GPX), but with the setting in capitals the path
    // "x.csv" no longer matches.
    capitals.CSVext = ".CSV";
    struct Case {
        const Settings* settings;
        const char* path;
        // Empty means no setting claims the path, as with ".png" or the partial ".nm"; a path
        // without an extension counts as NMEA, and a dot in a folder name is ignored.
        std::optional<LogKind> kind;
    } cases[] = {
        {&defaults, "/data/a.nmea", LogKind::Nmea},  {&defaults, "/data/A.TXT", LogKind::Nmea},
        {&defaults, "/data/noext", LogKind::Nmea},   {&defaults, "/data/x.csv", LogKind::Csv},
        {&defaults, "/data/x.pos", LogKind::Rtklib}, {&defaults, "/data/x.png", std::nullopt},
        {&defaults, "/data/x.nm", std::nullopt},     {&defaults, "/data.d/x.ubx", LogKind::Ubx},
        {&defaults, "/data/x.GPX", LogKind::Gpx},    {&capitals, "/data/x.csv", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(LogFileKind(*c.settings, c.path), c.kind) << c.path;
}

TEST(BuildOpenFilter, DefaultExtensions) {
    Settings s;
    EXPECT_EQ(BuildOpenFilter(s),
              "Data file|*.nmea;*.nme;*.nma;*.txt;*.log;*.csv;*.pos;*.ubx;*.gpx|NMEA file|*.nmea;"
              "*.nme;*.nma;*.txt;*.log|CSV file|*.csv|RTKLIB file|*.pos|UBX file|*.ubx|GPX "
              "file|*.gpx|All file|*.*");
}

TEST(VersionText, TwoDigitMinor) {
    EXPECT_EQ(VersionText(), "Ver2.24");
}
