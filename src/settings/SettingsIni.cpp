/*
 * Reads and writes every setting between a Settings and an IniFile, driven by SettingKeyTable so
 * both directions follow the table's order. ReadSettingsFromIni calls ReadKey once per table
 * entry, with a freshly built Settings supplying the built-in defaults. It then aligns the true
 * coordinates, replaces the two profile lists, adds the built-in profiles and finally runs
 * MigrateSettings. WriteSettingsToIni walks the same table by kind and then appends the profile
 * lists.
 */
#include "settings/SettingsIni.h"

#include "settings/IniFile.h"
#include "settings/LoggerProfiles.h"
#include "settings/SettingKeys.h"
#include "settings/Version.h"

#include <algorithm>

namespace fixtally {

namespace {

// Only ASCII A to Z are lowered; other bytes are copied unchanged.
std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return out;
}

// A value as a message shows it: short, on one line.
std::string Shown(std::string_view value) {
    // Cuts at 40 characters and turns control characters into blanks, so a 50-character value
    // shows its first 40 plus "..." in quotes.
    constexpr std::size_t Most = 40;
    std::string out(value.substr(0, Most));
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20) c = ' ';
    if (value.size() > Most) out += "...";
    return "\"" + out + "\"";
}

// With no warnings vector the text is dropped; otherwise the line reads "[Section] Key text".
void Warn(std::vector<std::string>* warnings, const SettingKey& key, std::string text) {
    if (warnings)
        warnings->push_back("[" + std::string(key.Section) + "] " + std::string(key.Key) + " " +
                            std::move(text));
}

// The value a key takes when the file gives none or one over its limit.
std::string FallbackText(const SettingKey& key, Settings& s, Settings& d,
                         std::string_view executableFolder, bool overLimit) {
    // Called only for Text keys, since it uses key.Text. KeepValue keeps the value in force,
    // except for an over-limit value, which takes the default.
    switch (key.Missing) {
    case WhenMissing::KeepValue:
        return overLimit ? key.Text(d) : key.Text(s);
    case WhenMissing::Default:
    case WhenMissing::DefaultWhenEmpty:
        return key.Text(d);
    case WhenMissing::ExecutableFolder:
        return std::string(executableFolder);
    case WhenMissing::RunningVersion:
        return VersionText();
    }
    // Reached only when Missing holds a value outside the enumerators.
    return key.Text(d);
}

void ReadKey(const SettingKey& key, Settings& s, Settings& d, const IniFile& ini,
             std::string_view executableFolder, std::vector<std::string>* warnings) {
    bool found = false;
    // found separates a key missing from the file from one present with an empty value.
    const std::string value = ini.ReadString(key.Section, key.Key, {}, &found);
    switch (key.Kind) {
    case SettingKind::Text: {
        std::string& field = key.Text(s);
        if (!found) {
            field = FallbackText(key, s, d, executableFolder, false);
            return;
        }
        // An empty value here takes the default silently, with no check and no warning.
        if (key.Missing == WhenMissing::DefaultWhenEmpty && value.empty()) {
            field = key.Text(d);
            return;
        }
        switch (CheckSettingValue(key, value)) {
        case SettingCheck::Accepted:
            field = value;
            return;
        case SettingCheck::OverLimit:
            // A value past its limit would cost time on every line it is used for.
            field = FallbackText(key, s, d, executableFolder, true);
            Warn(warnings, key,
                 value.size() > key.Rule.MaxLength
                     ? "is longer than " + std::to_string(key.Rule.MaxLength) +
                           " characters; the default is used"
                     : Shown(value) + " is not " + AcceptedValuesText(key) +
                           "; the default is used");
            return;
        case SettingCheck::NotAccepted:
            // The text is kept as typed, so the code that uses it does the correcting.
            field = value;
            Warn(warnings, key,
                 Shown(value) + " is not " + AcceptedValuesText(key) +
                     "; it is corrected where it is used");
            return;
        }
        return;
    }
    case SettingKind::Int: {
        int& field = key.Int(s);
        // Computed before field changes, so KeepValue falls back to the value held before this
        // read.
        const int fallback = key.Missing == WhenMissing::KeepValue ? field : key.Int(d);
        if (!found) {
            field = fallback;
            return;
        }
        int number = 0;
        // The length limit also applies to integer text, so a digit string longer than MaxLength
        // falls back even when it parses.
        if (!ParseIniInteger(value, number) || value.size() > key.Rule.MaxLength) {
            field = fallback;
            Warn(warnings, key,
                 Shown(value) + " is no whole number; it is read as " + std::to_string(fallback));
            return;
        }
        field = number;
        if (CheckSettingValue(key, value) == SettingCheck::Accepted) return;
        if (key.Rule.ClampOnRead) {
            // With Low 0 and High 10, a read of 15 stores 10 and warns with that number.
            field = std::clamp(number, key.Rule.Low, key.Rule.High);
            Warn(warnings, key,
                 Shown(value) + " is not " + AcceptedValuesText(key) + "; it is read as " +
                     std::to_string(field));
            return;
        }
        // Out of its range the value is of no use (a font of 0 or 1000 points): the
        // default, which is also what the file gets back.
        field = key.Int(d);
        Warn(warnings, key,
             Shown(value) + " is not " + AcceptedValuesText(key) + "; the default " +
                 std::to_string(field) + " is used");
        return;
    }
    case SettingKind::Flag: {
        const bool before = key.Flag(s);
        // The prior value is the ReadBool default, so a missing key leaves the flag unchanged. A
        // warning comes only when the key is present and its text fails the check.
        key.Flag(s) = ini.ReadBool(key.Section, key.Key, before);
        if (found && CheckSettingValue(key, value) != SettingCheck::Accepted)
            Warn(warnings, key,
                 Shown(value) + " is not 0 or 1; it is read as " + (key.Flag(s) ? "1" : "0"));
        return;
    }
    }
}

// The profile lists without lines past the length limit of a text setting.
std::vector<std::pair<std::string, std::string>>
ReadProfiles(const IniFile& ini, std::string_view section, std::vector<std::string>* warnings) {
    // Counts name plus value, so a 10-character name with a 4091-character value (4101) drops the
    // line.
    constexpr std::size_t Most = 4096;
    std::vector<std::pair<std::string, std::string>> lines = ini.ReadSection(section);
    std::erase_if(lines, [&](const auto& line) {
        if (line.first.size() + line.second.size() <= Most) return false;
        if (warnings)
            warnings->push_back("[" + std::string(section) + "] " + Shown(line.first) +
                                " is longer than " + std::to_string(Most) +
                                " characters; the line is left out");
        return true;
    });
    return lines;
}

} // namespace

bool ReadSettingsFromIni(Settings& s, IniFile& ini, std::string_view executableFolder,
                         std::vector<std::string>* warnings) {
    // A default-constructed Settings holds every built-in value that the fallbacks copy from.
    Settings defaults;
    for (const SettingKey& key : SettingKeyTable())
        ReadKey(key, s, defaults, ini, executableFolder, warnings);

    // TrueLon is aligned against the already aligned TrueLat; padding lands on whichever text has
    // the shorter leading run.
    s.TrueLat = AlignCoordinateText(s.TrueLat, s.TrueLon);
    s.TrueLon = AlignCoordinateText(s.TrueLon, s.TrueLat);
    // The file's lists replace those held, and the built-in profiles are added afterwards.
    s.CSV_Info = ReadProfiles(ini, "CSV_Info", warnings);
    s.CSV_Option = ReadProfiles(ini, "CSV_Option", warnings);
    AddDefaultProfiles(s);
    // s.Version here is the value just read for its key, so migration depends on what the file
    // stored.
    return MigrateSettings(s, ini, s.Version, VersionText());
}

void WriteSettingsToIni(const Settings& settings, IniFile& ini) {
    // The table's accessors need a non-const Settings, hence the copy.
    Settings s = settings; // the table's accessors give references to a Settings of our own
    for (const SettingKey& key : SettingKeyTable()) {
        switch (key.Kind) {
        case SettingKind::Text:
            ini.WriteString(key.Section, key.Key,
                            key.Missing == WhenMissing::RunningVersion ? VersionText()
                                                                       : key.Text(s));
            break;
        case SettingKind::Int:
            ini.WriteInt(key.Section, key.Key, key.Int(s));
            break;
        case SettingKind::Flag:
            ini.WriteBool(key.Section, key.Key, key.Flag(s));
            break;
        }
    }
    for (const auto& [name, value] : s.CSV_Info) ini.WriteString("CSV_Info", name, value);
    for (const auto& [name, value] : s.CSV_Option) ini.WriteString("CSV_Option", name, value);
}

std::string AlignCoordinateText(std::string_view text, std::string_view other) {
    // An empty side leaves the text unchanged; this also keeps s.size() - 1 in the lambda from
    // wrapping.
    if (text.empty() || other.empty()) return std::string(text);
    auto leading = [](std::string_view s) {
        constexpr std::string_view allowed = "+-SNEWsnew0123456789";
        // The last character is never counted. "35.123" counts 2 ("35"), "-135.5" counts 4, so
        // "35.123" gets two leading blanks.
        std::size_t limit = std::min<std::size_t>(4, s.size() - 1), n = 0;
        while (n < limit && allowed.find(s[n]) != std::string_view::npos) ++n;
        return n;
    };
    std::size_t a = leading(text), b = leading(other);
    return a < b ? std::string(b - a, ' ') + std::string(text) : std::string(text);
}

bool MigrateSettings(Settings& s, IniFile& ini, std::string_view stored, std::string_view running) {
    // Versions compare as plain strings; when stored is not earlier nothing changes and false is
    // returned.
    if (!(stored < running)) return false;
    bool deleted = false;
    Settings::CsvItemSection& items = s.CSVitem;
    // The steps run in this order, so stored "Ver2.05" resets the items, then appends the Ver2.10
    // titles, then adds the Ver2.08 ones if absent.
    if (stored < "Ver2.17") items = DefaultCsvItems();
    if (stored < "Ver2.10") {
        items.Date += ",yyyy/mm/dd";
        items.Time += ",HH:MM:SS";
        items.Latitude += ",Lat.(deg.)";
        items.Longitude += ",Lon.(deg.)";
    }
    if (stored < "Ver2.08") {
        // A case-insensitive search keeps a title the user already has from being added twice.
        if (Lower(items.Nsat).find("satellites") == std::string::npos) items.Nsat += ",satellites";
        if (Lower(items.Geoid).find("geoidheight") == std::string::npos)
            items.Geoid += ",geoidheight";
    }
    // deleted collects whether any DeleteKey reported a removal.
    if (stored < "Ver1.12") deleted |= ini.DeleteKey("Option", "DopLimit");
    // Files before Ver1.20 need the same as those before Ver1.21.
    if (stored < "Ver1.21") {
        s.RangeIndex = 7;
        deleted |= ini.DeleteKey("Option", "ThickDot");
        // An empty old value would leave no NMEA extension at all.
        const std::string fallback = Settings{}.NMEAext;
        // The old "Ext" key's value becomes NMEAext before that key is deleted.
        s.NMEAext = ini.ReadString("Option", "Ext", fallback);
        if (s.NMEAext.empty()) s.NMEAext = fallback;
        deleted |= ini.DeleteKey("Option", "Ext");
    }
    return deleted;
}

} // namespace fixtally
