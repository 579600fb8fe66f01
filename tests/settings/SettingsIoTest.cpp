/*
 * Tests how the program reads and writes its settings file: round trips into a fresh Program,
 * creation of a missing file, hand-made UTF-16 files, fallback for absent keys, migration of files
 * from older versions, keeping foreign lines, failed writes, switching to another file, and window
 * values derived from the settings. Each fixture test works in its own temporary folder, removed
 * afterwards. LANG is set to an English locale so defaults and messages are predictable. Snapshot
 * turns every table setting and both CSV lists into text, so two Settings compare in one EXPECT_EQ
 * and a difference names its key.
 */
#include "app/ProgramSettings.h"
#include "settings/SettingsIni.h"
#include "settings/Version.h"

#include "SettingsTestSupport.h"
#include "app/Program.h"
#include "graph/RangeTable.h"
#include "input/LogKind.h"
#include "input/csv/CsvProfiles.h"
#include "platform/HeadlessPlatform.h"
#include "settings/IniFile.h"
#include "settings/ReadingChoices.h"
#include "settings/SettingKeys.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

using namespace fixtally;
namespace fs = std::filesystem;
using namespace fixtally::test;

namespace {

// The keys of section Option in the order they are written.
const std::vector<std::string> OptionKeys = {
    "Version",    "DataPath",     "NMEAext",     "CSVext",     "RTKLIBext",  "UBXext",
    "GPXext",     "UBXprefer",    "OpenFiltIdx", "RangeIndex", "GPixels",    "Monotone",
    "HDOPlim",    "VDOPlim",      "PDOPlim",     "UseAverage", "TrueLat",    "TrueLon",
    "TrueAlt",    "AutoRange",    "CSV_SepTime", "MiniColor",  "MaxColor",   "PosDecimal",
    "AltDecimal", "ErrorDecimal", "DopDecimal",  "DDMMSS",     "LeapSecond", "NMEA_QS",
    "NMEA_QU",    "RTK_QS",       "RTK_QU",      "CSVspan",    "CSVstep",    "CSVherr",
    "2drms",      "MainTop",      "MainLeft",    "DateFormat", "HeightRef"};

std::string Fixture(const char* name) {
    // Path of a test input file under the ini folder of the build's test data directory.
    return std::string(FIXTALLY_TEST_DATA) + "/ini/" + name;
}

int Count(const std::string& text, const std::string& part) {
    int n = 0;
    // Each search restarts one character past the start of the last match, so overlapping
    // occurrences count: "aa" in "aaa" counts 2.
    for (std::size_t i = text.find(part); i != std::string::npos; i = text.find(part, i + 1)) ++n;
    return n;
}

// Every setting as text, key by key, for comparing two programs.
std::vector<std::string> Snapshot(Settings& s) {
    std::vector<std::string> out;
    for (const SettingKey& key : SettingKeyTable()) {
        const SettingRef ref = SettingOf(key, s);
        // Each entry reads "Section/Key=value", with the value taken from whichever pointers
        // SettingOf sets.
        std::string entry = std::string(key.Section) + "/" + std::string(key.Key) + "=";
        if (ref.Text) entry += *ref.Text;
        if (ref.Int) entry += std::to_string(*ref.Int);
        if (ref.Flag) entry += *ref.Flag ? "1" : "0";
        out.push_back(entry);
    }
    // The CSV lists follow the table entries in their stored order, so a reordered list also shows
    // as a difference.
    for (const auto& [name, value] : s.CSV_Info) out.push_back("Info " + name + "=" + value);
    for (const auto& [name, value] : s.CSV_Option) out.push_back("Option " + name + "=" + value);
    return out;
}

class SettingsIoTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "settings_io_XXXXXX").string();
        // mkdtemp replaces the XXXXXX in place, which is why pattern is passed as writable data,
        // and returns the created folder.
        dir_ = ::mkdtemp(pattern.data());
    }
    void TearDown() override {
        std::error_code ec;
        // The error_code overload keeps cleanup from throwing in TearDown.
        fs::remove_all(dir_, ec);
    }
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }

    HeadlessPlatform ui_;
    fs::path dir_;
    // LANG is set to English and LC_ALL and LC_MESSAGES are given nullptr, so the language comes
    // from LANG unless a test overrides these variables.
    ScopedEnv lang_{"LANG", "en_US.UTF-8"};
    ScopedEnv lcAll_{"LC_ALL", nullptr};
    ScopedEnv lcMessages_{"LC_MESSAGES", nullptr};
};

} // namespace

TEST_F(SettingsIoTest, WrittenSettingsReadBackIntoAFreshProgram) {
    // Sets every setting away from its default, so a key that is not written or not read back
    // shows in the snapshot.
    Program a(ui_);
    a.IniPath = Path("round.ini");
    Settings& s = a.Settings;
    s.DataPath = "/data/logs";
    s.NMEAext = ".nmea.gps";
    s.CSVext = ".csv.txt";
    s.RTKLIBext = ".pos.sol";
    s.OpenFiltIdx = 3;
    s.RangeIndex = 12;
    s.GPixels = "16";
    s.Monotone = true;
    s.HDOPlim = "2.5";
    s.VDOPlim = "3.5";
    s.PDOPlim = "4.5";
    s.UseAverage = false;
    s.TrueLat = " 35 10 20.5"; // as aligned against the longitude
    s.TrueLon = "139 45 10.25";
    s.TrueAlt = "41.5m";
    s.AutoRange = false;
    s.CSV_SepTime = false;
    s.MiniColor = "180";
    s.MaxColor = "30";
    s.PosDecimal = "5";
    s.AltDecimal = "2";
    s.ErrorDecimal = "4";
    s.DopDecimal = "2";
    s.DDMMSS = false;
    s.LeapSecond = "18";
    s.NMEA_QS = "=";
    s.NMEA_QU = "4 RTK";
    s.RTK_QS = "<>";
    s.RTK_QU = "2 float";
    s.CSVspan = "12";
    s.CSVstep = "0.5";
    s.CSVherr = "5.0";
    s.TwoDrms = false;
    s.MainTop = 120;
    s.MainLeft = -40;
    s.DateFormat = "yyyy/mm/dd";
    // The second name in this group is the one the file later stores as JpFontName.
    s.Font = {128, "Noto Sans", 11, 0, "IPAGothic", 12};
    s.Reduce = {"5.0", "12.5"};
    s.CSVdecimals = {"8", "4", "2", "1", "6"};
    s.CSVitem = DefaultCsvItems();
    s.CSVitem.Date += ",Datum";
    s.CSVitem.Geoid = "";
    s.CSV_Info = {{"My logger", "Date,Lat,Lon"}, {"V-900, VGPS-900", "TAG,VOX"}};
    s.CSV_Option = {{"My logger", "0,1,0,2"}};
    AddDefaultProfiles(s);
    ASSERT_TRUE(WriteSettings(a));

    Program b(ui_);
    b.IniPath = a.IniPath;
    ReadSettings(b);
    // The read-back settings carry the running version, which WriteSettings stores, so the
    // expectation is brought in line before comparing.
    s.Version = VersionText();
    EXPECT_EQ(Snapshot(b.Settings), Snapshot(s));

    // Every key in its section, sections and keys in the fixed order, UTF-16 LE with a mark.
    const std::string bytes = ReadWholeFile(a.IniPath);
    // The file starts with the UTF-16 little-endian byte-order mark FF FE.
    EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE");
    IniFile ini;
    ini.Parse(bytes);
    std::vector<std::string> sections, optionKeys;
    std::string current;
    for (const std::string& line : ini.Lines()) {
        // A line starting with '[' opens a section; within [Option] the key name is the text
        // before '='.
        if (line.front() == '[') {
            current = line;
            sections.push_back(line);
        } else if (current == "[Option]") {
            optionKeys.push_back(line.substr(0, line.find('=')));
        }
    }
    EXPECT_EQ(sections, (std::vector<std::string>{"[Option]", "[Font]", "[Reduce]", "[CSVdecimals]",
                                                  "[CSVitem]", "[CSV_Info]", "[CSV_Option]"}));
    EXPECT_EQ(optionKeys, OptionKeys);
    EXPECT_EQ(ini.ReadString("Option", "Version", ""), VersionText());
    EXPECT_EQ(ini.ReadString("Font", "JpFontName", ""), "IPAGothic");

    // Writing again changes nothing.
    ASSERT_TRUE(WriteSettings(b));
    // A second write of unchanged settings reproduces the same bytes, so the output is
    // deterministic.
    EXPECT_EQ(ReadWholeFile(a.IniPath), bytes);
}

TEST_F(SettingsIoTest, MissingFileIsCreatedAndDefaultsApply) {
    Program p(ui_);
    p.IniPath = Path("fresh.ini");
    ReadSettings(p);
    // A missing file is created holding only the byte-order mark.
    EXPECT_EQ(ReadWholeFile(p.IniPath), "\xFF\xFE");
    Program defaults(ui_);
    // The expected program gets the values the read fills in itself: version, a platform data
    // path, the default CSV items and profiles, and the locale's date format.
    defaults.Settings.Version = VersionText();
    defaults.Settings.DataPath = p.Settings.DataPath;
    defaults.Settings.CSVitem = DefaultCsvItems();
    AddDefaultProfiles(defaults.Settings);
    defaults.Settings.DateFormat = p.Conventions.DefaultDateFormat;
    EXPECT_EQ(Snapshot(p.Settings), Snapshot(defaults.Settings));
    EXPECT_FALSE(p.Settings.DataPath.empty());
    // The open-dialog filter is built from the default extension settings, one group for each log
    // kind plus a combined group and an all-files group.
    EXPECT_EQ(p.Main.OpenDialogFilter,
              "Data file|*.nmea;*.nme;*.nma;*.txt;*.log;*.csv;*.pos;*.ubx;*.gpx|NMEA file|*.nmea;"
              "*.nme;*.nma;*.txt;*.log|CSV file|*.csv|RTKLIB file|*.pos|UBX file|*.ubx|GPX "
              "file|*.gpx|All file|*.*");
}

TEST_F(SettingsIoTest, HandMadeUtf16File) {
    const std::string path = Path("hand.ini");
    fs::copy_file(Fixture("handmade-utf16.ini"), path);
    const std::string before = ReadWholeFile(path);
    Program p(ui_);
    p.IniPath = path;
    ReadSettings(p);
    const Settings& s = p.Settings;
    EXPECT_EQ(s.HDOPlim, "2.5");
    EXPECT_EQ(s.NMEA_QU, "4 RTK");
    EXPECT_TRUE(s.UseAverage); // only in a comment line
    // TrueLat gets one leading space so its integer part lines up with TrueLon's three digits.
    EXPECT_EQ(s.TrueLat, " 35.5");
    EXPECT_EQ(s.TrueLon, "139.25");
    EXPECT_FALSE(s.TwoDrms);
    // With TwoDrms false, the accuracy group box is labelled CEP(50%).
    EXPECT_EQ(p.Main.GroupBox2drms, " CEP(50%) ");
    EXPECT_EQ(s.RangeIndex, 12);
    EXPECT_EQ(s.DateFormat, "YYYY/MM/DD");
    EXPECT_EQ(s.CSVdecimals.LatLon, "7");
    ASSERT_GE(s.CSV_Info.size(), 2u);
    EXPECT_EQ(s.CSV_Info[0],
              (std::pair<std::string, std::string>{"My logger", "Date,Latitude,Longitude,Fix"}));
    EXPECT_EQ(s.CSV_Option[0], (std::pair<std::string, std::string>{"My logger", "0,1,0,2"}));
    EXPECT_EQ(ReadWholeFile(path), before); // reading alone does not rewrite the file
}

TEST_F(SettingsIoTest, MissingKeysKeepTheirValueExceptTheFallBackKeys) {
    Program p(ui_);
    Settings& s = p.Settings;
    s.HDOPlim = "2.0";
    s.Font.EngFontName = "Kept";
    s.Reduce.MovingDist = "99";
    s.UseAverage = false;
    s.NMEAext = ".foo";
    s.RangeIndex = 20;
    s.LeapSecond = "18";
    s.MainTop = 5;
    s.MainLeft = 6;
    s.DataPath = "/somewhere";
    s.CSVitem.Date = "custom";
    s.CSV_Info = {{"Mine", "A,B"}};
    p.IniPath = Path("sparse.ini");
    // A sparse file: keys it lacks keep their in-memory values, except the fallback keys checked
    // below, which return to their defaults.
    WriteBytes(p.IniPath, "[Option]\r\nCSVext=\r\nRangeIndex=99\r\n");
    ReadSettings(p);
    EXPECT_EQ(s.HDOPlim, "2.0");
    EXPECT_EQ(s.Font.EngFontName, "Kept");
    EXPECT_EQ(p.Main.InterfaceFontName, "Kept");
    EXPECT_EQ(s.Reduce.MovingDist, "99");
    EXPECT_FALSE(s.UseAverage);
    EXPECT_EQ(s.NMEAext, ".nmea.nme.nma.txt.log");
    // A key present with an empty value falls back to its default, just as a missing one does.
    EXPECT_EQ(s.CSVext, ".csv"); // present but empty
    EXPECT_EQ(s.RangeIndex, 32); // brought into 1..32
    EXPECT_EQ(s.LeapSecond, ""); // the GPS-UTC offset of each date
    // 2147483647 is the largest int, which the window position keys take when they are missing.
    EXPECT_EQ(s.MainTop, 2147483647);
    EXPECT_EQ(s.MainLeft, 2147483647);
    EXPECT_NE(s.DataPath, "/somewhere");
    EXPECT_EQ(s.CSVitem.Date, DefaultCsvItems().Date);
    ASSERT_FALSE(s.CSV_Info.empty());
    EXPECT_NE(s.CSV_Info[0].first, "Mine");

    // RangeIndex -3 is raised to 1, and "0x12" gives 18, the value of hexadecimal 12. "12px" is
    // not a whole number, so MainTop falls back as if missing.
    WriteBytes(p.IniPath, "[Option]\r\nRangeIndex=-3\r\nLeapSecond=0x12\r\nMainTop=12px\r\n");
    ReadSettings(p);
    EXPECT_EQ(s.RangeIndex, 1);
    EXPECT_EQ(ExplicitLeapSecond(s), 18);
    EXPECT_EQ(s.MainTop, 2147483647);
}

TEST_F(SettingsIoTest, CoordinateAlignment) {
    struct Case {
        const char* text;
        const char* other;
        const char* expected;
    } cases[] = {
        {"35.5", "139.5", " 35.5"},
        {"139.5", "35.5", "139.5"},
        {"N35 10", "E139 45", " N35 10"},
        {"-35.1", "139.1", "-35.1"},
        {"1", "12345", "    1"},
        {"", "139", ""},
        {"35", "", "35"},
        {"35", "139", " 35"},
        {"35", "13", "35"},
        {"s35.1", "W139.1", " s35.1"},
        {"x35", "139.1", "   x35"},
        {"35.5", " 139.5", "35.5"},
        {"12345678", "123", "12345678"},
    };
    // In these cases padding is added only on the left: a text already as long as the other is
    // kept, an empty text stays empty, and no padding is added when the other text starts with its
    // own space. "1" against "12345" gets four spaces.
    for (const Case& c : cases)
        EXPECT_EQ(AlignCoordinateText(c.text, c.other), c.expected) << c.text << " / " << c.other;
}

TEST_F(SettingsIoTest, MigrationOfOldFiles) {
    const std::string running = VersionText();
    // Writes a UTF-16 file with the given version, obsolete keys DopLimit, ThickDot and Ext, and a
    // CSVitem section, then reads it into a new program.
    auto read = [&](const std::string& version, const std::string& extra) {
        auto p = std::make_unique<Program>(ui_);
        p->IniPath = Path("old.ini");
        WriteBytes(p->IniPath,
                   Utf16Le("[Option]\r\nVersion=" + version +
                           "\r\nRangeIndex=20\r\nDopLimit=5\r\nThickDot=1\r\n"
                           "Ext=.nmea.log\r\n" +
                           extra + "[CSVitem]\r\nDate=DATE\r\nNsat=NSAT,Satellites\r\n"));
        ReadSettings(*p);
        return p;
    };
    const Settings::CsvItemSection defaults = DefaultCsvItems();

    auto v205 = read("Ver2.05", "");
    const Settings& s205 = v205->Settings;
    // A Ver2.05 file gets the default date items with ",yyyy/mm/dd" appended, so that format
    // appears twice. RangeIndex is kept, and NMEAext falls back because the file lacks it.
    EXPECT_EQ(s205.CSVitem.Date, defaults.Date + ",yyyy/mm/dd");
    EXPECT_EQ(Count(s205.CSVitem.Date, "yyyy/mm/dd"), 2);
    EXPECT_EQ(Count(s205.CSVitem.Time, "HH:MM:SS"), 2);
    EXPECT_EQ(Count(s205.CSVitem.Latitude, "Lat.(deg.)"), 2);
    EXPECT_EQ(Count(s205.CSVitem.Longitude, "Lon.(deg.)"), 2);
    EXPECT_EQ(Count(s205.CSVitem.Nsat, "satellites"), 1);
    EXPECT_EQ(Count(s205.CSVitem.Geoid, "geoidheight"), 1);
    EXPECT_EQ(s205.RangeIndex, 20);
    EXPECT_EQ(s205.NMEAext, ".nmea.nme.nma.txt.log");
    IniFile after;
    after.Load(v205->IniPath);
    // Reading alone leaves the obsolete keys and the old version line in the file.
    EXPECT_TRUE(after.HasKey("Option", "DopLimit"));
    EXPECT_TRUE(after.HasKey("Option", "ThickDot"));
    EXPECT_EQ(after.ReadString("Option", "Version", ""), "Ver2.05"); // until the next write

    auto v120 = read("Ver1.20", "NMEAext=.ignored\r\n");
    // A Ver1.20 file resets RangeIndex to 7 and takes NMEAext from the obsolete Ext key, ignoring
    // the NMEAext line. ThickDot and Ext are removed from the file, while DopLimit stays and no
    // HDOPlim is added.
    EXPECT_EQ(v120->Settings.RangeIndex, 7);
    EXPECT_EQ(v120->Settings.NMEAext, ".nmea.log");
    after.Load(v120->IniPath);
    EXPECT_TRUE(after.HasKey("Option", "DopLimit"));
    EXPECT_FALSE(after.HasKey("Option", "ThickDot"));
    EXPECT_FALSE(after.HasKey("Option", "Ext"));
    EXPECT_EQ(after.ReadString("Option", "HDOPlim", "x"), "x");
    EXPECT_EQ(after.ReadString("Option", "NMEAext", ""), ".ignored"); // file keeps the old value

    auto v111 = read("Ver1.11", "");
    EXPECT_EQ(v111->Settings.RangeIndex, 7);
    // Geoid was never in this file: its default already holds "geoidheight".
    EXPECT_EQ(v111->Settings.CSVitem.Geoid, defaults.Geoid);
    after.Load(v111->IniPath);
    // From Ver1.11 the DopLimit key is removed as well.
    EXPECT_FALSE(after.HasKey("Option", "DopLimit"));
    EXPECT_FALSE(after.HasKey("Option", "ThickDot"));
    EXPECT_EQ(after.ReadString("CSVitem", "Date", ""), "DATE"); // lists reach the file on writing

    // A stored version that is not older, or none at all, means no migration.
    for (const std::string& version : {running, std::string("Ver9.99")}) {
        auto same = read(version, "");
        EXPECT_EQ(same->Settings.CSVitem.Date, "DATE") << version;
        EXPECT_EQ(same->Settings.RangeIndex, 20) << version;
        after.Load(same->IniPath);
        EXPECT_TRUE(after.HasKey("Option", "DopLimit")) << version;
    }
    Program none(ui_);
    none.IniPath = Path("none.ini");
    // This file has no Version key. It is not migrated and the settings take the running version,
    // unlike an empty stored version passed straight to MigrateSettings in the next test.
    WriteBytes(none.IniPath, "[Option]\nThickDot=1\n[CSVitem]\nDate=DATE\n");
    ReadSettings(none);
    EXPECT_EQ(none.Settings.CSVitem.Date, "DATE");
    EXPECT_EQ(none.Settings.Version, running);
    after.Load(none.IniPath);
    EXPECT_TRUE(after.HasKey("Option", "ThickDot"));

    // A newer file is rewritten with the running version.
    auto newer = read("Ver9.99", "");
    // After a newer file is read, writing replaces its version with the running one.
    ASSERT_TRUE(WriteSettings(*newer));
    after.Load(newer->IniPath);
    EXPECT_EQ(after.ReadString("Option", "Version", ""), running);
}

TEST_F(SettingsIoTest, MigrationStepsFollowTheVersionOrder) {
    // "Ver2.5" sorts after "Ver2.17" as text: only two-digit minors compare as numbers.
    struct Case {
        const char* stored;
        bool reset, appended, rangeReset;
    } cases[] = {
        {"Ver2.16", true, false, false},  {"Ver2.09", true, true, false},
        {"Ver2.17", false, false, false}, {"Ver2.5", false, false, false},
        {"Ver1.20", true, true, true},    {"Ver1.21", true, true, false},
        {"", true, true, true},
    };
    for (const Case& c : cases) {
        Settings s;
        s.CSVitem.Date = "OWN";
        s.RangeIndex = 20;
        // An empty IniFile, so only the in-memory effects of MigrateSettings are checked.
        IniFile ini;
        MigrateSettings(s, ini, c.stored, "Ver2.24");
        const std::string date = c.reset ? DefaultCsvItems().Date : "OWN";
        EXPECT_EQ(s.CSVitem.Date, c.appended ? date + ",yyyy/mm/dd" : date) << c.stored;
        EXPECT_EQ(s.RangeIndex, c.rangeReset ? 7 : 20) << c.stored;
    }
}

TEST_F(SettingsIoTest, WritingKeepsForeignKeysAndUpdatesInPlace) {
    Program p(ui_);
    p.IniPath = Path("foreign.ini");
    // The file holds a comment before any section, a lower-case key, an unknown key and an unknown
    // section.
    WriteBytes(p.IniPath, Utf16Le("; comment\r\n[Option]\r\nhdoplim=1.0\r\nForeign=keep\r\n"
                                  "[Elsewhere]\r\nx=1\r\n"));
    ReadSettings(p);
    p.Settings.HDOPlim = "7.5";
    ASSERT_TRUE(WriteSettings(p));
    IniFile ini;
    ASSERT_TRUE(ini.Load(p.IniPath));
    const std::vector<std::string>& lines = ini.Lines();
    ASSERT_GE(lines.size(), 6u);
    // Lines are kept in order: the comment stays first, the existing "hdoplim" line keeps its
    // spelling and takes the new value, and the foreign key and section survive.
    EXPECT_EQ(lines[0], "; comment");
    EXPECT_EQ(lines[2], "hdoplim=7.5");
    EXPECT_EQ(lines[3], "Foreign=keep");
    EXPECT_EQ(ini.ReadInt("Elsewhere", "x", 0), 1);
}

TEST_F(SettingsIoTest, FailedWriteLeavesTheOldFile) {
    Program p(ui_);
    p.IniPath = Path("no/such/folder/x.ini");
    // A missing folder makes the write fail without creating the file.
    EXPECT_FALSE(WriteSettings(p));
    EXPECT_FALSE(fs::exists(p.IniPath));

    // A file that exists but cannot be read is not overwritten with partial contents.
    p.IniPath = Path("folder.ini");
    // A directory at the settings path cannot be read as a file, so the write fails and the
    // directory is left as it is.
    fs::create_directory(p.IniPath);
    EXPECT_FALSE(WriteSettings(p));
    EXPECT_TRUE(fs::is_directory(p.IniPath));
}

TEST_F(SettingsIoTest, SwitchWritesTheOldFileAndReadsTheNewOne) {
    Program p(ui_);
    p.IniPath = Path("first.ini");
    ReadSettings(p);
    p.Settings.HDOPlim = "3.3";
    WriteBytes(Path("second.ini"), "[Option]\nHDOPlim=9.9\nUseAverage=0\n");
    // Switching writes the current settings to the old file first, which is why first.ini holds
    // 3.3 afterwards, then reads the new file and takes its path.
    ASSERT_TRUE(SwitchIniFile(p, Path("second.ini")));
    EXPECT_EQ(p.IniPath, Path("second.ini"));
    EXPECT_EQ(p.Settings.HDOPlim, "9.9");
    EXPECT_FALSE(p.Settings.UseAverage);
    IniFile first;
    ASSERT_TRUE(first.Load(Path("first.ini")));
    EXPECT_EQ(first.ReadString("Option", "HDOPlim", ""), "3.3");

    // A file whose folder cannot be written and whose copy cannot be placed: the
    // message is shown and the settings stay with the current file.
    WriteBytes(Path("blocker"), "a file, not a folder");
    ScopedEnv xdg("XDG_CONFIG_HOME", (dir_ / "blocker" / "conf").c_str());
    EXPECT_FALSE(SwitchIniFile(p, Path("missing-folder/third.ini")));
    EXPECT_EQ(p.IniPath, Path("second.ini"));
    // Exactly one error message, naming the folder that could not be created, and the program
    // keeps its current file.
    ASSERT_EQ(ui_.Messages.size(), 1u);
    EXPECT_EQ(ui_.Messages[0].Text.rfind("Cannot create : " + (dir_ / "blocker/conf").string(), 0),
              0u);
    EXPECT_EQ(ui_.Messages[0].Kind, MessageKind::Error);
}

TEST_F(SettingsIoTest, WindowValuesFollowTheSettings) {
    Program p(ui_);
    p.IniPath = Path("window.ini");
    WriteBytes(p.IniPath, "[Option]\nGPixels=16\nMiniColor=10\nMaxColor=12\nRangeIndex=9\n"
                          "CSVext=.csv.dat\nDateFormat=  \n[Font]\nJpFontName=IPAGothic\n"
                          "JpCharset=128\nJpFontSize=14\nEngFontName=DejaVu Sans\n");
    {
        // With a Japanese locale the interface uses the Jp font keys and is not English.
        ScopedEnv lang("LANG", "ja_JP.UTF-8");
        ReadSettings(p);
    }
    EXPECT_FALSE(p.Main.UiEnglish);
    EXPECT_EQ(p.Main.InterfaceFontName, "IPAGothic");
    EXPECT_EQ(p.Main.InterfaceFontCharset, 128);
    EXPECT_EQ(p.Main.InterfaceFontSize, 14);
    EXPECT_EQ(p.Graph.DotSide, 4);
    // MiniColor 10 and MaxColor 12 come out as 22 and 10 in both the settings and the graph. A
    // blank DateFormat takes the locale default.
    EXPECT_EQ(p.Settings.MiniColor, "22"); // shading levels spread and written back
    EXPECT_EQ(p.Settings.MaxColor, "10");
    EXPECT_EQ(p.Graph.Brightest, 22);
    EXPECT_EQ(p.Graph.Darkest, 10);
    EXPECT_EQ(p.Main.GroupBox2drms, " 2drms ");
    EXPECT_NE(p.Main.OpenDialogFilter.find("|CSV file|*.csv;*.dat|"), std::string::npos);
    EXPECT_EQ(p.Settings.DateFormat, p.Conventions.DefaultDateFormat);
    EXPECT_EQ(p.Graph.GraphRange, RangeOfIndex(9));
    EXPECT_FALSE(p.Graph.LabelFS.empty());

    {
        // LC_ALL is checked before LANG, so C.UTF-8 makes the interface English.
        ScopedEnv lcAll("LC_ALL", "C.UTF-8"); // the first set variable decides
        ScopedEnv lang("LANG", "ja_JP.UTF-8");
        ScopedEnv tz("TZ", "JST-9");
        ::tzset();
        ReadSettings(p);
        // TZ JST-9 is nine hours east of UTC, and 9 / 24 = 0.375 of a day.
        EXPECT_DOUBLE_EQ(p.Conventions.LocalOffset, 0.375);
    }
    ::tzset();
    EXPECT_TRUE(p.Main.UiEnglish);
    EXPECT_EQ(p.Main.InterfaceFontName, "DejaVu Sans");
}

TEST_F(SettingsIoTest, ChangedReferenceChoiceRecountsALoadedLog) {
    Program p(ui_);
    p.Store.Replace();
    // Three fixes one second apart, i / 86400 being i seconds as a fraction of a day, all within
    // the count range set below.
    for (int i = 0; i < 3; ++i) {
        FixRecord fix;
        fix.Time = 45000.5 + i / 86400.0;
        fix.Latitude = 35.0 + i * 1e-6;
        fix.Longitude = 139.0;
        fix.Altitude = 40.0;
        fix.Hdop = fix.Vdop = fix.Pdop = 1.0;
        fix.SatsUsed = 8;
        fix.FixQuality = u'1';
        p.Store.Append(fix);
    }
    p.CountRange = p.FullRange = {45000.0, 45001.0};
    p.IniPath = Path("reference.ini");

    // UseAverage is already 1, so the reference choice does not change and nothing is recounted.
    WriteBytes(p.IniPath, "[Option]\nUseAverage=1\n"); // no change: no count
    ReadSettings(p);
    EXPECT_TRUE(p.Main.tCenterEditLatAve.empty());

    // Switching to a fixed reference recounts the loaded log, filling the average fields without
    // any message.
    WriteBytes(p.IniPath, "[Option]\nUseAverage=0\nTrueLat=35.0\nTrueLon=139.0\nTrueAlt=40\n");
    ReadSettings(p);
    EXPECT_FALSE(p.Settings.UseAverage);
    EXPECT_TRUE(ui_.Messages.empty());
    EXPECT_FALSE(p.Main.tCenterEditLatAve.empty());
}

TEST_F(SettingsIoTest, ReadOnlyReadingNeverTouchesTheFile) {
    const std::string path = Path("cli.ini");
    fs::copy_file(Fixture("ver1.11-utf8.ini"), path);
    const std::string before = ReadWholeFile(path);
    Program p(ui_);
    // ReadSettingsFile applies migration in memory (RangeIndex 7 and a doubled date format from a
    // Ver1.11 file) but leaves the file unchanged and IniPath empty.
    ASSERT_TRUE(ReadSettingsFile(p, path));
    EXPECT_EQ(ReadWholeFile(path), before);
    EXPECT_EQ(p.Settings.HDOPlim, "3.0");
    EXPECT_EQ(p.Settings.NMEAext, ".nmea.log");
    EXPECT_EQ(p.Settings.RangeIndex, 7);
    EXPECT_EQ(Count(p.Settings.CSVitem.Date, "yyyy/mm/dd"), 2);
    EXPECT_TRUE(p.IniPath.empty());

    Program q(ui_);
    q.Settings.HDOPlim = "1.5";
    // An absent file returns false, creates nothing and leaves the settings as they were.
    EXPECT_FALSE(ReadSettingsFile(q, Path("absent.ini")));
    EXPECT_FALSE(fs::exists(Path("absent.ini")));
    EXPECT_EQ(q.Settings.HDOPlim, "1.5");

    ASSERT_TRUE(ReadSettingsFile(q, Fixture("handmade-utf16.ini")));
    EXPECT_EQ(q.Settings.HDOPlim, "2.5");
}

TEST_F(SettingsIoTest, DamagedFilesKeepWhatWasRead) {
    std::string truncated = Utf16Le("[Option]\r\nHDOPlim=2.5\r\nVDOPlim=3.5\r\nPDOPlim=4.5\r\n");
    truncated.resize(truncated.size() - 13); // odd length, ends inside "PDOPlim"
    // Four damaged files: truncated UTF-16, raw bytes spliced between two UTF-16 parts (the second
    // part losing its first two bytes), a 10 MiB line, and a line without '=' followed by a
    // repeated section and an unclosed heading. Values before the damage are read and PDOPlim
    // stays at its default.
    const std::vector<std::string> damaged = {
        truncated,
        Utf16Le("[Option]\r\nHDOPlim=2.5\r\n") + std::string("\x00\xD8\x00\xD8", 4) +
            Utf16Le("\r\nVDOPlim=3.5\r\n").substr(2),
        "[Option]\nHDOPlim=2.5\n" + std::string(10 * 1024 * 1024, 'x') + "\nVDOPlim=3.5\n",
        "[Option]\nHDOPlim=2.5\nVDOPlim 3.5\n[Option]\nVDOPlim=3.5\n[Option\n",
    };
    for (const std::string& bytes : damaged) {
        Program p(ui_);
        p.IniPath = Path("damaged.ini");
        WriteBytes(p.IniPath, bytes);
        ReadSettings(p);
        EXPECT_EQ(p.Settings.HDOPlim, "2.5");
        EXPECT_EQ(p.Settings.VDOPlim, "3.5");
        EXPECT_EQ(p.Settings.PDOPlim, "100.0");
    }
}

TEST_F(SettingsIoTest, AFileThatIsNoTextIsKeptAndTheUnsavedSettingsAreSaid) {
    std::string binary;
    // 4096 bytes from multiplying by 7919 and keeping the low byte, giving content that is not
    // text.
    for (int i = 0; i < 4096; ++i) binary += static_cast<char>((i * 7919) & 0xFF);
    Program p(ui_);
    p.IniPath = Path("garbage.ini");
    WriteBytes(p.IniPath, binary);
    ReadSettings(p);
    p.Settings.HDOPlim = "7.5";
    // SaveSettings refuses to overwrite a file that was not read as text. The status line names
    // only the file, while the message gives the full path.
    const SettingsSave kept = SaveSettings(p);
    EXPECT_EQ(kept, SettingsSave::NotASettingsFile);
    EXPECT_EQ(ReadWholeFile(p.IniPath), binary);
    EXPECT_EQ(SettingsNotSavedStatus(p, kept),
              "  Settings not saved: garbage.ini is no text settings file");
    EXPECT_EQ(SettingsNotSavedMessage(p, kept),
              "\nThe settings of this session were not saved.\n" + p.IniPath +
                  "\nis no text settings file; it is kept as it is.");

    p.IniPath = Path("no/such/folder/x.ini");
    // An unwritable path gives Failed, and a good path gives Saved with empty status and message
    // texts.
    const SettingsSave failed = SaveSettings(p);
    EXPECT_EQ(failed, SettingsSave::Failed);
    EXPECT_EQ(SettingsNotSavedStatus(p, failed),
              "  Settings not saved: x.ini could not be written");

    p.IniPath = Path("good.ini");
    const SettingsSave saved = SaveSettings(p);
    EXPECT_EQ(saved, SettingsSave::Saved);
    EXPECT_EQ(SettingsNotSavedStatus(p, saved), "");
    EXPECT_EQ(SettingsNotSavedMessage(p, saved), "");
}
