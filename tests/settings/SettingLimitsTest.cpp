// The limits of every setting in the key table, and how reading an INI file uses them.

#include "settings/IniFile.h"
#include "settings/SettingKeys.h"
#include "settings/Settings.h"
#include "settings/SettingsIni.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace fixtally;

namespace {

// Finds the table entry by exact section and key name. On a miss it records a non-fatal failure
// naming the pair and returns the first entry, so the calling test goes on and reports the missing
// name instead of stopping.
const SettingKey& Key(std::string_view section, std::string_view name) {
    for (const SettingKey& key : SettingKeyTable())
        if (key.Section == section && key.Key == name) return key;
    ADD_FAILURE() << section << "/" << name << " is not in the table";
    return SettingKeyTable().front();
}

// Renders the setting's current value as CheckSettingValue takes it: text as it is, an integer in
// decimal, a flag as "1" or "0". The flag is dereferenced only when neither the text nor the
// integer pointer is set.
std::string Text(const SettingKey& key, Settings& s) {
    const SettingRef ref = SettingOf(key, s);
    if (ref.Text) return *ref.Text;
    if (ref.Int) return std::to_string(*ref.Int);
    return *ref.Flag ? "1" : "0";
}

// True when any warning contains part anywhere, so a test can match the start of a message without
// its full wording.
bool Mentions(const std::vector<std::string>& warnings, std::string_view part) {
    return std::any_of(warnings.begin(), warnings.end(), [&](const std::string& warning) {
        return warning.find(part) != std::string::npos;
    });
}

} // namespace

// A table entry whose own default it refused would warn on every file the program writes.
TEST(SettingLimitsTest, EveryDefaultIsWithinItsLimitsAndEveryKeyIsExplained) {
    // A default-constructed Settings holds the table defaults, so each key is checked against its
    // own default.
    Settings defaults;
    for (const SettingKey& key : SettingKeyTable()) {
        // Names the key in any failure raised inside the loop body.
        SCOPED_TRACE(std::string(key.Section) + "/" + std::string(key.Key));
        EXPECT_EQ(CheckSettingValue(key, Text(key, defaults)), SettingCheck::Accepted);
        // Every key must also carry a meaning and a non-empty description of what it accepts.
        EXPECT_FALSE(key.Meaning.empty());
        EXPECT_FALSE(AcceptedValuesText(key).empty());
    }
}

TEST(SettingLimitsTest, ValuesAgainstTheirKeys) {
    // The table covers the three outcomes of CheckSettingValue. For NMEA_QU and RTK_QU a number, a
    // number with its label, or the label alone in any case is accepted and canonicalised to
    // "number label": "rtk" becomes "4 RTK". Surrounding spaces survive into the canonical text ("
    // <> ", " 2.5 "). Some DateFormat values well under 32 characters, such as "banana", give
    // OverLimit rather than NotAccepted, as do 33 'y's and a 5000-character CSVitem value.
    struct Case {
        std::string_view Section, Name;
        std::string Value;
        SettingCheck Expected;
        std::string Canonical; // what --set stores, for an accepted value
    } cases[] = {
        {"Option", "NMEA_QU", "4", SettingCheck::Accepted, "4"},
        {"Option", "NMEA_QU", "4 RTK", SettingCheck::Accepted, "4 RTK"},
        {"Option", "NMEA_QU", "rtk", SettingCheck::Accepted, "4 RTK"},
        {"Option", "NMEA_QU", "Float RTK", SettingCheck::Accepted, "5 Float RTK"},
        {"Option", "NMEA_QU", "foo", SettingCheck::NotAccepted, ""},
        {"Option", "NMEA_QU", "9", SettingCheck::NotAccepted, ""},
        {"Option", "NMEA_QU", "10", SettingCheck::NotAccepted, ""}, // read as 1 otherwise
        {"Option", "NMEA_QU", "", SettingCheck::NotAccepted, ""},
        {"Option", "RTK_QU", "0", SettingCheck::NotAccepted, ""},
        {"Option", "RTK_QU", "ppp", SettingCheck::Accepted, "6 ppp"},
        {"Option", "NMEA_QS", " <> ", SettingCheck::Accepted, " <> "},
        {"Option", "NMEA_QS", "=>", SettingCheck::NotAccepted, ""},
        {"Option", "NMEA_QS", ">>", SettingCheck::NotAccepted, ""},
        {"Option", "2drms", "1", SettingCheck::Accepted, "1"},
        {"Option", "2drms", "2", SettingCheck::NotAccepted, ""},
        {"Option", "HDOPlim", " 2.5 ", SettingCheck::Accepted, " 2.5 "},
        {"Option", "HDOPlim", "abc", SettingCheck::NotAccepted, ""},
        {"Option", "PosDecimal", "0", SettingCheck::Accepted, "0"},
        {"Option", "PosDecimal", "2", SettingCheck::NotAccepted, ""},
        {"Option", "PosDecimal", "2.5", SettingCheck::NotAccepted, ""},
        {"Option", "GPixels", "100", SettingCheck::NotAccepted, ""},
        {"Option", "MiniColor", "256", SettingCheck::NotAccepted, ""},
        {"Option", "DateFormat", "", SettingCheck::Accepted, ""},
        {"Option", "DateFormat", "DD.MM.YYYY", SettingCheck::Accepted, "DD.MM.YYYY"},
        {"Option", "DateFormat", "yyyy/mm/dd/", SettingCheck::NotAccepted, ""},
        {"Option", "DateFormat", "banana", SettingCheck::OverLimit, ""},
        {"Option", "DateFormat", "yyyy/mm/dd hh:nn", SettingCheck::OverLimit, ""},
        {"Option", "DateFormat", std::string(33, 'y'), SettingCheck::OverLimit, ""},
        {"Option", "TrueLat", "", SettingCheck::Accepted, ""},
        {"Option", "TrueLat", "north", SettingCheck::NotAccepted, ""},
        {"Option", "NMEAext", ".nmea.txt", SettingCheck::Accepted, ".nmea.txt"},
        {"Option", "NMEAext", "nmea", SettingCheck::NotAccepted, ""},
        {"Option", "MainTop", "2147483647", SettingCheck::Accepted, "2147483647"},
        {"Option", "LeapSecond", "2147483647", SettingCheck::NotAccepted, ""},
        {"Font", "EngFontSize", "72", SettingCheck::Accepted, "72"},
        {"Font", "EngFontSize", "0", SettingCheck::NotAccepted, ""},
        {"Font", "EngFontSize", "-5", SettingCheck::NotAccepted, ""},
        {"CSVitem", "Date", std::string(5000, 'a'), SettingCheck::OverLimit, ""},
    };
    for (const Case& c : cases) {
        // The value is cut to 40 characters so the 5000-character case does not flood the failure
        // output.
        SCOPED_TRACE(std::string(c.Name) + "=" + c.Value.substr(0, 40));
        std::string canonical;
        // The canonical text is filled only for an accepted value, so it is compared only then.
        EXPECT_EQ(CheckSettingValue(Key(c.Section, c.Name), c.Value, &canonical), c.Expected);
        if (c.Expected == SettingCheck::Accepted) {
            EXPECT_EQ(canonical, c.Canonical);
        }
    }
}

// Past its limit a value is the default, with a warning, and the file gets the default
// back; a value within the limit that the using code corrects is kept, with a warning.
TEST(SettingLimitsTest, AnIniFileOutsideTheLimits) {
    IniFile ini;
    // 1 << 20 is 1,048,576 'y' characters, far past DateFormat's 32-character limit; every other
    // line is either past a key's limits or inside them.
    ini.Parse("[Option]\n"
              "DateFormat=" +
              std::string(1 << 20, 'y') +
              "\n"
              "NMEA_QU=foo\n"
              "2drms=2\n"
              "RangeIndex=40\n"
              "HDOPlim=2.5\n"
              "[Font]\n"
              "EngFontSize=2147483647\n"
              "JpFontSize=-5\n"
              "[CSV_Info]\n"
              "Huge=" +
              std::string(5000, 'x') + "\nSmall=1\n");
    Settings s;
    s.Font.EngFontSize = 12; // the value in force does not survive an unusable one either
    std::vector<std::string> warnings;
    (void)ReadSettingsFromIni(s, ini, "/opt", &warnings);

    // Over-limit values fall back to the default: DateFormat to "" and both font sizes to 9,
    // replacing the 12 set above. NMEA_QU "foo" is kept, "2drms=2" reads as true and RangeIndex 40
    // is brought down to 32.
    EXPECT_EQ(s.DateFormat, "");
    EXPECT_EQ(s.Font.EngFontSize, 9);
    EXPECT_EQ(s.Font.JpFontSize, 9);
    EXPECT_EQ(s.NMEA_QU, "foo");
    EXPECT_TRUE(s.TwoDrms);
    EXPECT_EQ(s.RangeIndex, 32);
    EXPECT_EQ(s.HDOPlim, "2.5");
    // The 5000-character CSV_Info line is dropped, while the short one after it is still read.
    EXPECT_TRUE(std::none_of(s.CSV_Info.begin(), s.CSV_Info.end(),
                             [](const auto& line) { return line.first == "Huge"; }));
    EXPECT_TRUE(std::any_of(s.CSV_Info.begin(), s.CSV_Info.end(),
                            [](const auto& line) { return line.first == "Small"; }));

    // Seven warnings, one for each bad line: DateFormat, NMEA_QU, 2drms, RangeIndex, both font
    // sizes and Huge. HDOPlim=2.5 and Small give none.
    ASSERT_EQ(warnings.size(), 7u);
    EXPECT_TRUE(Mentions(warnings, "[Option] DateFormat is longer than 32 characters"));
    EXPECT_TRUE(Mentions(warnings, "[Option] NMEA_QU \"foo\" is not one of 0 Invalid, 1 SPS"));
    EXPECT_TRUE(Mentions(warnings, "[Option] 2drms \"2\" is not 0 or 1; it is read as 1"));
    EXPECT_TRUE(Mentions(warnings, "[Option] RangeIndex \"40\""));
    EXPECT_TRUE(Mentions(warnings, "[Font] EngFontSize \"2147483647\""));
    EXPECT_TRUE(Mentions(warnings, "[Font] JpFontSize \"-5\""));
    EXPECT_TRUE(Mentions(warnings, "[CSV_Info] \"Huge\" is longer than 4096 characters"));
    // No warning exceeds 400 characters, so the megabyte value is never echoed back.
    for (const std::string& warning : warnings) EXPECT_LT(warning.size(), 400u) << warning;

    IniFile written;
    // Writing puts the defaults back into the file in place of the refused values.
    WriteSettingsToIni(s, written);
    EXPECT_EQ(written.ReadString("Option", "DateFormat", "?"), "");
    EXPECT_EQ(written.ReadInt("Font", "EngFontSize", 0), 9);
}

TEST(SettingLimitsTest, AFileWithinTheLimitsGivesNoWarning) {
    IniFile ini;
    ini.Parse("[Option]\nDateFormat=yyyy-mm-dd\nNMEA_QU=4 RTK\n2drms=0\n[Font]\nEngFontSize=12\n");
    Settings s;
    std::vector<std::string> warnings;
    (void)ReadSettingsFromIni(s, ini, "/opt", &warnings);
    // The message after << is evaluated only when the expectation fails, that is when warnings is
    // non-empty, so front() runs only then.
    EXPECT_TRUE(warnings.empty()) << warnings.front();
    EXPECT_EQ(s.DateFormat, "yyyy-mm-dd");
    EXPECT_EQ(s.Font.EngFontSize, 12);
}

// By default three candidates come back, closest first. The match ignores case ("nmea_qu"),
// tolerates a missing or changed letter, and finds a key from its prefix ("Moving").
TEST(SettingLimitsTest, NearestKeysOfAMistypedOne) {
    const struct {
        std::string_view Typed, Nearest;
    } cases[] = {{"HDOPlimit", "HDOPlim"},
                 {"nmea_qu", "NMEA_QU"},
                 {"DateFormt", "DateFormat"},
                 {"ElapsedTimes", "ElapsesTimes"},
                 {"Moving", "MovingDist"}};
    for (const auto& c : cases) {
        const std::vector<std::string_view> nearest = NearestSettingKeys(c.Typed);
        ASSERT_EQ(nearest.size(), 3u) << c.Typed;
        EXPECT_EQ(nearest.front(), c.Nearest) << c.Typed;
    }
    // Keys that --set does not reach are never offered.
    for (std::string_view key : NearestSettingKeys("EngFontSiz", 60)) EXPECT_NE(key, "EngFontSize");
}

TEST(SettingLimitsTest, TheListNamesEveryKeyWithItsDefault) {
    // In the listing each key sits on its own line, indented two spaces and followed by two spaces
    // and "default ". HDOPlim's default appears quoted, the [Font] heading is marked as INI file
    // only, and a comparison key lists its accepted operators.
    const std::string list = SettingsListText();
    for (const SettingKey& key : SettingKeyTable())
        EXPECT_NE(list.find("\n  " + std::string(key.Key) + "  default "), std::string::npos)
            << key.Key;
    EXPECT_NE(list.find("  HDOPlim  default \"100.0\"\n"), std::string::npos);
    EXPECT_NE(list.find("[Font] (INI file only)\n"), std::string::npos);
    EXPECT_NE(list.find("accepts one of <=, =, >=, <>\n"), std::string::npos);
}
