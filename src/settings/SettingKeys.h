#pragma once

#include "settings/Settings.h"

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace fixtally {

enum class SettingKind { Text, Int, Flag };

// What a reading of the INI file does with a key that is not in the file.
enum class WhenMissing {
    KeepValue,        // the value in force stays
    Default,          // the built-in default of Settings
    DefaultWhenEmpty, // the built-in default, also for a key whose value is empty
    ExecutableFolder, // the folder of the running executable
    RunningVersion,   // the version text of the running program
};

// The values a setting accepts, as the options dialog and the using code read them.
enum class SettingValues {
    AnyText,         // any text within the length limit
    Extensions,      // file extensions, each with its point: ".nmea.txt"
    Decimal,         // a decimal number with a point
    Integer,         // a whole number from Low to High
    LogOrRange,      // 0 (as the log has it) or a whole number from Low to High
    Operator,        // "<=", "=", ">=" or "<>"
    NmeaQuality,     // a digit from 0 to 8 or a name of the quality list
    RtkQuality,      // a digit from 1 to 6 or a name of the quality list
    DateFormat,      // y, m and d runs with separators; empty: the locale's format
    Coordinate,      // a latitude or longitude text; empty: none
    Altitude,        // a height in metres; empty: none
    Flag,            // 0 or 1
    LeapSeconds,     // a whole number from Low to High; empty: the offset at the log's date
    HeightReference, // "msl" or "ellipsoid"
    Position,        // a window edge in pixels from Low to High, or 2147483647 (not stored)
};

// The limits of one setting. Text is never longer than MaxLength characters, so no cost
// that a setting's text drives per fix or per line can grow beyond it.
struct SettingRule {
    SettingValues Values = SettingValues::AnyText;
    int Low = 0, High = 0;
    std::size_t MaxLength = 4096;
    // An integer out of range read from an INI file is brought into range instead of
    // falling back to the default.
    bool ClampOnRead = false;
};

// One INI key of the settings. The table of all keys drives the INI reading and writing
// (in the table's order), fixtally-cli's --set and --list-settings and the options
// dialog.
struct SettingKey {
    std::string_view Section;
    std::string_view Key;
    SettingKind Kind;
    std::string& (*Text)(Settings&) = nullptr;
    int& (*Int)(Settings&) = nullptr;
    bool& (*Flag)(Settings&) = nullptr;
    WhenMissing Missing = WhenMissing::KeepValue;
    SettingRule Rule = {};
    std::string_view Meaning = {};
};

// Every key of the sections Option, Font, Reduce, CSVdecimals and CSVitem in the order
// they are written. The profile sections CSV_Info and CSV_Option are lists of their own.
std::span<const SettingKey> SettingKeyTable();

// A setting found by its INI key: exactly one of the pointers is set.
struct SettingRef {
    std::string* Text = nullptr;
    int* Int = nullptr;
    bool* Flag = nullptr;
    explicit operator bool() const { return Text || Int || Flag; }
};

// The setting of one table entry.
SettingRef SettingOf(const SettingKey& key, Settings& settings);

// Finds a key of the sections Option, Reduce and CSVdecimals (case-insensitive).
SettingRef LookupSetting(Settings& settings, std::string_view key);

// The table entry of such a key, or null.
const SettingKey* FindSettableKey(std::string_view key);

// Up to `count` keys of those sections nearest to a mistyped one, nearest first.
std::vector<std::string_view> NearestSettingKeys(std::string_view key, std::size_t count = 3);

// How a value stands against its setting's limits.
enum class [[nodiscard]] SettingCheck{
    Accepted,    // the value is used as it is
    OverLimit,   // longer than the limit, or a date format with characters it cannot hold
    NotAccepted, // within the limit, but the using code would replace or refuse it
};

// Checks a value as text, as the INI file or the command line gives it. A quality given
// by its name ("RTK") is accepted and `canonical` (when given) gets the list entry
// ("4 RTK"); otherwise canonical gets the value unchanged.
SettingCheck CheckSettingValue(const SettingKey& key, std::string_view value,
                               std::string* canonical = nullptr);

// The accepted values in words ("one of <=, =, >=, <>"), for messages and the list.
std::string AcceptedValuesText(const SettingKey& key);

// The built-in default as text ("" for a text whose default is found at start-up).
std::string DefaultValueText(const SettingKey& key);

// Every key with its section, default, accepted values and meaning, one block per key in
// the table's order; keys that --set does not reach are marked "INI file only".
std::string SettingsListText();

// The value lists of the options dialog's quality and operator lists.
std::span<const std::string_view> QualityOperatorItems();
std::span<const std::string_view> NmeaQualityItems();
std::span<const std::string_view> RtklibQualityItems();

// Stores a text as the setting's value: text settings take it as it is,
// integers read decimal or "0x" hexadecimal digits, flags read an integer
// (non-zero is true). Returns false when an integer or flag text does not read.
bool AssignSetting(SettingRef ref, std::string_view value);

} // namespace fixtally
