/*
 * Describes every INI setting in one table. Each entry ties a section and key to a field of
 * Settings, with its kind, what happens when the key is missing, the values it accepts and a
 * one-line meaning. The lookups used by --set and the options dialog see only the Option, Reduce
 * and CSVdecimals sections. CheckSettingValue tests a typed value against an entry's rule, and
 * AssignSetting stores it through the SettingRef that SettingOf returns. NearestSettingKeys
 * suggests keys for a mistyped name, and SettingsListText walks the same table to print each key
 * with its default, meaning and accepted values.
 */
#include "settings/SettingKeys.h"

#include "convert/Conversions.h"
#include "settings/IniFile.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <system_error>

namespace fixtally {

namespace {

// Each macro builds a SettingKey with exactly one field accessor set, the one matching its kind;
// SettingOf relies on this. Flag entries always get WhenMissing::KeepValue, so they pass only a
// rule and a meaning.
#define FIXTALLY_TEXT(section, key, field, ...)                                                    \
    SettingKey {                                                                                   \
        section, key, SettingKind::Text, [](Settings& s) -> std::string& { return s.field; },      \
            nullptr, nullptr, __VA_ARGS__                                                          \
    }
#define FIXTALLY_INT(section, key, field, ...)                                                     \
    SettingKey {                                                                                   \
        section, key, SettingKind::Int, nullptr, [](Settings& s) -> int& { return s.field; },      \
            nullptr, __VA_ARGS__                                                                   \
    }
#define FIXTALLY_FLAG(section, key, field, ...)                                                    \
    SettingKey {                                                                                   \
        section, key, SettingKind::Flag, nullptr, nullptr,                                         \
            [](Settings& s) -> bool& { return s.field; }, WhenMissing::KeepValue, __VA_ARGS__      \
    }

// Section names. All entries of one section are kept together in the table, because
// SettingsListText prints a header each time the section changes.
constexpr std::string_view O = "Option";
constexpr std::string_view F = "Font";
constexpr std::string_view R = "Reduce";
constexpr std::string_view D = "CSVdecimals";
constexpr std::string_view I = "CSVitem";
constexpr WhenMissing Keep = WhenMissing::KeepValue;
constexpr WhenMissing Default = WhenMissing::Default;

using V = SettingValues;
// Length limits on a value; CheckSettingValue tests the limit before it looks at the value itself.
constexpr std::size_t Short = 32;   // numbers, operators, qualities, date formats
constexpr std::size_t Medium = 256; // names, extensions, coordinates
constexpr std::size_t Long = 4096;  // folders, alias lists

// Rule builders: Text allows any text up to a length, Of sets a value kind with the short limit
// unless one is given, and Whole and LogOr set a range with the short limit.
constexpr SettingRule Text(std::size_t length) {
    return {V::AnyText, 0, 0, length};
}
constexpr SettingRule Of(V values, std::size_t length = Short) {
    return {values, 0, 0, length};
}
constexpr SettingRule Whole(int low, int high) {
    return {V::Integer, low, high, Short};
}
constexpr SettingRule LogOr(int low, int high) {
    return {V::LogOrRange, low, high, Short};
}
constexpr SettingRule Edge{V::Position, -1000000, 1000000, Short};
constexpr SettingRule FontSize{V::Integer, 6, 72, Short};
constexpr SettingRule Charset = Whole(0, 255);
constexpr SettingRule Aliases = Text(Long);
constexpr SettingRule Flag = Of(V::Flag);
constexpr std::string_view AliasMeaning =
    "column titles recognising this CSV column, comma-separated";

// Table order is the listing order and the lookup order. The settable sections share no key name
// ("Speed" is found only in CSVdecimals and in the unsettable CSVitem), so a key alone finds one
// entry. Some numbers, such as GPixels and MiniColor, are text fields with a Whole rule.
const std::array Table{
    FIXTALLY_TEXT(O, "Version", Version, WhenMissing::RunningVersion, Text(Short),
                  "version of the program that last wrote the file"),
    FIXTALLY_TEXT(O, "DataPath", DataPath, WhenMissing::ExecutableFolder, Text(Long),
                  "initial folder of the open dialog"),
    FIXTALLY_TEXT(O, "NMEAext", NMEAext, WhenMissing::DefaultWhenEmpty, Of(V::Extensions, Medium),
                  "file extensions read as NMEA logs"),
    FIXTALLY_TEXT(O, "CSVext", CSVext, WhenMissing::DefaultWhenEmpty, Of(V::Extensions, Medium),
                  "file extensions read as CSV logs"),
    FIXTALLY_TEXT(O, "RTKLIBext", RTKLIBext, WhenMissing::DefaultWhenEmpty,
                  Of(V::Extensions, Medium), "file extensions read as RTKLIB solution files"),
    FIXTALLY_TEXT(O, "UBXext", UBXext, WhenMissing::DefaultWhenEmpty, Of(V::Extensions, Medium),
                  "file extensions read as u-blox UBX logs"),
    FIXTALLY_TEXT(O, "GPXext", GPXext, WhenMissing::DefaultWhenEmpty, Of(V::Extensions, Medium),
                  "file extensions read as GPX files"),
    FIXTALLY_FLAG(O, "UBXprefer", UBXprefer, Flag,
                  "1: a file with UBX navigation solutions is read as UBX whatever its extension"),
    FIXTALLY_INT(O, "OpenFiltIdx", OpenFiltIdx, Keep, Whole(1, 64),
                 "file-type entry selected in the open dialog"),
    FIXTALLY_INT(O, "RangeIndex", RangeIndex, Default, {V::Integer, 1, 32, Short, true},
                 "scale of the scatter graph (index in its table of scales)"),
    FIXTALLY_TEXT(O, "GPixels", GPixels, Keep, Whole(1, 80),
                  "pixels of one dot of the graph (its side is the square root)"),
    FIXTALLY_FLAG(O, "Monotone", Monotone, Flag, "draw the graph in one colour"),
    FIXTALLY_TEXT(O, "HDOPlim", HDOPlim, Keep, Of(V::Decimal),
                  "fixes with a larger known HDOP are left out"),
    FIXTALLY_TEXT(O, "VDOPlim", VDOPlim, Keep, Of(V::Decimal),
                  "fixes with a larger known VDOP are left out"),
    FIXTALLY_TEXT(O, "PDOPlim", PDOPlim, Keep, Of(V::Decimal),
                  "fixes with a larger known PDOP are left out"),
    FIXTALLY_FLAG(O, "UseAverage", UseAverage, Flag,
                  "1: the average coordinates are the reference; 0: the true coordinates"),
    FIXTALLY_TEXT(O, "TrueLat", TrueLat, Keep, Of(V::Coordinate, Medium), "true latitude"),
    FIXTALLY_TEXT(O, "TrueLon", TrueLon, Keep, Of(V::Coordinate, Medium), "true longitude"),
    FIXTALLY_TEXT(O, "TrueAlt", TrueAlt, Keep, Of(V::Altitude, Medium), "true altitude"),
    FIXTALLY_FLAG(O, "AutoRange", AutoRange, Flag, "the graph chooses its scale from the data"),
    FIXTALLY_FLAG(O, "CSV_SepTime", CSV_SepTime, Flag,
                  "track CSV with separate date and time columns"),
    FIXTALLY_TEXT(O, "MiniColor", MiniColor, Keep, Whole(0, 255),
                  "grey level of the brightest shade of the graph"),
    FIXTALLY_TEXT(O, "MaxColor", MaxColor, Keep, Whole(0, 255),
                  "grey level of the darkest shade of the graph"),
    FIXTALLY_TEXT(O, "PosDecimal", PosDecimal, Keep, LogOr(3, 9),
                  "decimals of latitude and longitude on screen"),
    FIXTALLY_TEXT(O, "AltDecimal", AltDecimal, Keep, LogOr(1, 6),
                  "decimals of altitudes on screen"),
    FIXTALLY_TEXT(O, "ErrorDecimal", ErrorDecimal, Keep, Whole(0, 18),
                  "decimals of distances and spreads on screen (0: as altitudes)"),
    FIXTALLY_TEXT(O, "DopDecimal", DopDecimal, Keep, Whole(1, 18),
                  "decimals of DOP values on screen"),
    FIXTALLY_FLAG(O, "DDMMSS", DDMMSS, Flag,
                  "show coordinates as degrees, minutes and seconds instead of degrees"),
    FIXTALLY_TEXT(O, "LeapSecond", LeapSecond, Default, {V::LeapSeconds, -1000, 1000, Short},
                  "seconds subtracted from GPS time to obtain UTC; empty: the GPS-UTC "
                  "offset at the log's date"),
    FIXTALLY_TEXT(O, "NMEA_QS", NMEA_QS, Keep, Of(V::Operator),
                  "comparison applied to the NMEA fix quality"),
    FIXTALLY_TEXT(O, "NMEA_QU", NMEA_QU, Keep, Of(V::NmeaQuality),
                  "NMEA fix quality compared against"),
    FIXTALLY_TEXT(O, "RTK_QS", RTK_QS, Keep, Of(V::Operator),
                  "comparison applied to the RTKLIB quality flag"),
    FIXTALLY_TEXT(O, "RTK_QU", RTK_QU, Keep, Of(V::RtkQuality),
                  "RTKLIB quality flag compared against"),
    FIXTALLY_TEXT(O, "CSVspan", CSVspan, Keep, Of(V::Decimal),
                  "averaging span of the averaged CSV, in hours"),
    FIXTALLY_TEXT(O, "CSVstep", CSVstep, Keep, Of(V::Decimal),
                  "time step of the averaged CSV, in hours"),
    FIXTALLY_TEXT(O, "CSVherr", CSVherr, Keep, Of(V::Decimal),
                  "horizontal error in metres from which the averaged CSV leaves fixes out"),
    FIXTALLY_FLAG(O, "2drms", TwoDrms, Flag, "1: the spreads are 2drms; 0: CEP(50%)"),
    FIXTALLY_INT(O, "MainTop", MainTop, Default, Edge, "top edge of the main window"),
    FIXTALLY_INT(O, "MainLeft", MainLeft, Default, Edge, "left edge of the main window"),
    FIXTALLY_TEXT(O, "DateFormat", DateFormat, Keep, Of(V::DateFormat),
                  "pattern of dates in time texts"),
    FIXTALLY_TEXT(O, "HeightRef", HeightRef, Keep, Of(V::HeightReference),
                  "height reference of altitudes: msl (above mean sea level) or ellipsoid"),

    FIXTALLY_INT(F, "EngCharset", Font.EngCharset, Keep, Charset,
                 "character set of the interface font for English texts"),
    FIXTALLY_TEXT(F, "EngFontName", Font.EngFontName, Keep, Text(Medium),
                  "interface font for English texts"),
    FIXTALLY_INT(F, "EngFontSize", Font.EngFontSize, Keep, FontSize,
                 "size of the interface font for English texts"),
    FIXTALLY_INT(F, "JpCharset", Font.JpCharset, Keep, Charset,
                 "character set of the interface font for Japanese texts"),
    FIXTALLY_TEXT(F, "JpFontName", Font.JpFontName, Keep, Text(Medium),
                  "interface font for Japanese texts"),
    FIXTALLY_INT(F, "JpFontSize", Font.JpFontSize, Keep, FontSize,
                 "size of the interface font for Japanese texts"),

    FIXTALLY_TEXT(R, "ElapsesTimes", Reduce.ElapsesTimes, Keep, Of(V::Decimal),
                  "reduce: keep a fix after this many seconds"),
    FIXTALLY_TEXT(R, "MovingDist", Reduce.MovingDist, Keep, Of(V::Decimal),
                  "reduce: keep a fix after this many metres moved"),

    FIXTALLY_TEXT(D, "LatLon", CSVdecimals.LatLon, Keep, Whole(0, 18),
                  "CSV decimals of latitude and longitude (0: as on screen)"),
    FIXTALLY_TEXT(D, "Alt", CSVdecimals.Alt, Keep, Whole(0, 18),
                  "CSV decimals of altitudes (0: as on screen)"),
    FIXTALLY_TEXT(D, "Speed", CSVdecimals.Speed, Keep, Whole(0, 18),
                  "CSV decimals of speeds (0: as altitudes on screen)"),
    FIXTALLY_TEXT(D, "DOP", CSVdecimals.DOP, Keep, Whole(0, 18),
                  "CSV decimals of DOP values (0: 3)"),
    FIXTALLY_TEXT(D, "Error", CSVdecimals.Error, Keep, Whole(0, 18),
                  "CSV decimals of errors (0: as altitudes on screen)"),

    FIXTALLY_TEXT(I, "RCR", CSVitem.RCR, Default, Aliases, AliasMeaning),
    FIXTALLY_TEXT(I, "Date", CSVitem.Date, Default, Aliases, AliasMeaning),
    FIXTALLY_TEXT(I, "Time", CSVitem.Time, Default, Aliases, AliasMeaning),
    FIXTALLY_TEXT(I, "Valid", CSVitem.Valid, Default, Aliases, AliasMeaning),
    FIXTALLY_TEXT(I, "Latitude", CSVitem.Latitude, Default, Aliases, AliasMeaning),
    FIXTALLY_TEXT(I, "NS", CSVitem.NS, Default, Aliases, AliasMeaning),
    FIXTALLY_TEXT(I, "Longitude", CSVitem.Longitude, Default, Aliases, AliasMeaning),
    FIXTALLY_TEXT(I, "EW", CSVitem.EW, Default, Aliases, AliasMeaning),
    FIXTALLY_TEXT(I, "Height", CSVitem.Height, Default, Aliases, AliasMeaning),
    FIXTALLY_TEXT(I, "Speed", CSVitem.Speed, Default, Aliases, AliasMeaning),
    FIXTALLY_TEXT(I, "HDOP", CSVitem.HDOP, Default, Aliases, AliasMeaning),
    FIXTALLY_TEXT(I, "VDOP", CSVitem.VDOP, Default, Aliases, AliasMeaning),
    FIXTALLY_TEXT(I, "PDOP", CSVitem.PDOP, Default, Aliases, AliasMeaning),
    FIXTALLY_TEXT(I, "Nsat", CSVitem.Nsat, Default, Aliases, AliasMeaning),
    FIXTALLY_TEXT(I, "Geoid", CSVitem.Geoid, Default, Aliases, AliasMeaning),
};

#undef FIXTALLY_TEXT
#undef FIXTALLY_INT
#undef FIXTALLY_FLAG

// The sections whose keys --set and the options dialog reach.
bool Settable(std::string_view section) {
    // Font and CSVitem keys can be changed only in the INI file, and SettingsListText marks them
    // that way.
    return section == O || section == R || section == D;
}

constexpr std::array<std::string_view, 4> Operators{"<=", "=", ">=", "<>"};
// Every entry starts with its digit and a blank; QualityEntry relies on item[0] being the digit
// and item.substr(2) the name.
constexpr std::array<std::string_view, 9> NmeaQualities{
    "0 Invalid",   "1 SPS",       "2 DGPS",         "3 PPS",      "4 RTK",
    "5 Float RTK", "6 Estimated", "7 Manual input", "8 Simulator"};
constexpr std::array<std::string_view, 6> RtklibQualities{"1 fix",  "2 float",  "3 sbas",
                                                          "4 dgps", "5 single", "6 ppp"};

// The characters a date format may hold besides the letters y, m and d in either case.
constexpr std::string_view DateSeparators = " /-.,_:";

// Reads decimal only, after trimming and an optional '+'; unlike ParseIniInteger it has no "0x"
// form. Example: " +12 " gives 12, while "0x10" fails at the 'x'.
bool ReadsAsWholeNumber(std::string_view text, int& value) {
    text = TrimText(text);
    if (!text.empty() && text[0] == '+') text.remove_prefix(1);
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && error == std::errc() && end == text.data() + text.size();
}

// A quality as a digit within the list's range, alone or followed by a blank and words
// ("4", "4 RTK"), or as the words of a list entry ("rtk"): the entry it names, or empty.
std::string_view QualityEntry(std::span<const std::string_view> items, std::string_view text) {
    text = TrimText(text);
    if (text.empty()) return {};
    const char first = text[0];
    // A lone digit, or a digit followed by a blank, is matched on the digit only, and the text
    // itself is returned, so "4 anything" passes for the NMEA list as typed. "10" fails this test
    // and is then tried as a name, which no entry matches.
    if (first >= '0' && first <= '9' && (text.size() == 1 || text[1] == ' ')) {
        for (std::string_view item : items)
            if (item[0] == first) return text;
        return {};
    }
    // A name is compared with the part after the digit and blank, without regard to case; for
    // example, "rtk" returns the entry "4 RTK".
    for (std::string_view item : items)
        if (EqualsIgnoringCase(item.substr(2), text)) return item;
    return {};
}

std::string Joined(std::span<const std::string_view> items) {
    std::string out;
    for (std::string_view item : items) {
        if (!out.empty()) out += ", ";
        out += item;
    }
    return out;
}

// Shared wording for the Integer, LeapSeconds and Position rules, and for the range part of
// LogOrRange.
std::string Range(int low, int high) {
    return "a whole number from " + std::to_string(low) + " to " + std::to_string(high);
}

char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

// Edit distance of two keys without regard to case.
std::size_t Distance(std::string_view a, std::string_view b) {
    // Keeps a single row of the Levenshtein table; diagonal holds the previous row's value at j -
    // 1 before it is overwritten. Example: "MainTp" and "MainTop" differ by one insertion, so the
    // distance is 1.
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            const bool same = LowerAscii(a[i - 1]) == LowerAscii(b[j - 1]);
            // The three costs are deletion, insertion and substitution, and substitution is free
            // when the letters match ignoring ASCII case.
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (same ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

} // namespace

std::span<const SettingKey> SettingKeyTable() {
    return Table;
}

// Text and Int return their own field; any other kind falls through to the flag accessor.
SettingRef SettingOf(const SettingKey& key, Settings& settings) {
    switch (key.Kind) {
    case SettingKind::Text:
        return {&key.Text(settings), nullptr, nullptr};
    case SettingKind::Int:
        return {nullptr, &key.Int(settings), nullptr};
    case SettingKind::Flag:
        break;
    }
    return {nullptr, nullptr, &key.Flag(settings)};
}

SettingRef LookupSetting(Settings& settings, std::string_view key) {
    const SettingKey* entry = FindSettableKey(key);
    // An unknown or unsettable key gives an empty SettingRef, which AssignSetting refuses.
    return entry ? SettingOf(*entry, settings) : SettingRef{};
}

const SettingKey* FindSettableKey(std::string_view key) {
    for (const SettingKey& entry : Table)
        if (Settable(entry.Section) && EqualsIgnoringCase(entry.Key, key)) return &entry;
    return nullptr;
}

// The score is the edit distance, plus 1000 unless one key is a prefix of the other. With the
// typed text cut to 64 characters, a distance stays far below 1000, so every prefix match ranks
// ahead of every other key. Example: "Main" scores 3 against "MainTop" but 1000 plus its distance
// against "AltDecimal". stable_sort keeps table order among equal scores.
std::vector<std::string_view> NearestSettingKeys(std::string_view key, std::size_t count) {
    // Long mistyped texts are cut: a key is short, and the distances stay cheap.
    key = key.substr(0, 64);
    // A key that begins with the typed text (or the other way round) comes first: the user
    // typed too little or too much of it.
    auto prefix = [](std::string_view a, std::string_view b) {
        if (a.size() > b.size()) std::swap(a, b);
        // An empty typed text is a prefix of nothing, so for it only the distances decide.
        return !a.empty() && EqualsIgnoringCase(a, b.substr(0, a.size()));
    };
    std::vector<std::pair<std::size_t, std::string_view>> ranked;
    for (const SettingKey& entry : Table)
        if (Settable(entry.Section))
            ranked.emplace_back(Distance(key, entry.Key) + (prefix(key, entry.Key) ? 0 : 1000),
                                entry.Key);
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string_view> nearest;
    for (std::size_t i = 0; i < ranked.size() && i < count; ++i)
        nearest.push_back(ranked[i].second);
    return nearest;
}

SettingCheck CheckSettingValue(const SettingKey& key, std::string_view value,
                               std::string* canonical) {
    // canonical gets the value cut to the length limit before any check, so callers receive it
    // even for a rejected value; only the quality-name case below replaces it.
    if (canonical) canonical->assign(value.substr(0, key.Rule.MaxLength));
    // The length is tested on the untrimmed value, blanks included.
    if (value.size() > key.Rule.MaxLength) return SettingCheck::OverLimit;
    const SettingRule& rule = key.Rule;
    const std::string_view trimmed = TrimText(value);
    auto accepted = [](bool ok) { return ok ? SettingCheck::Accepted : SettingCheck::NotAccepted; };
    int number = 0;
    switch (rule.Values) {
    case V::AnyText:
        return SettingCheck::Accepted;
    case V::Extensions:
        return accepted(
            trimmed.empty() ||
            (trimmed.front() == '.' && trimmed.find_first_of("/\\ \t") == std::string_view::npos));
    case V::Decimal:
        // Accepted when the number TextToFloat reads from the value is finite.
        return accepted(std::isfinite(TextToFloat(value)));
    case V::Integer: {
        // Integer keys are read as the INI file writes them ("0x" hexadecimal too), numbers
        // held as text as the options dialog's fields take them.
        const bool reads = key.Kind == SettingKind::Int ? ParseIniInteger(value, number)
                                                        : ReadsAsWholeNumber(value, number);
        // A text-kind number such as MiniColor goes through ReadsAsWholeNumber, so "0xFF" fails
        // for it, while an Int key such as EngCharset accepts "0xFF" as 255.
        return accepted(reads && number >= rule.Low && number <= rule.High);
    }
    case V::LogOrRange:
        // 0 passes outside the range; with PosDecimal's range of 3 to 9, "0" and "5" pass but "2"
        // fails.
        return accepted(ReadsAsWholeNumber(value, number) &&
                        (number == 0 || (number >= rule.Low && number <= rule.High)));
    case V::LeapSeconds:
        // A blank value means no explicit offset, which is how ExplicitLeapSecond reads it.
        return accepted(trimmed.empty() || (ParseIniInteger(trimmed, number) &&
                                            number >= rule.Low && number <= rule.High));
    case V::HeightReference:
        return accepted(trimmed.empty() || EqualsIgnoringCase(trimmed, "msl") ||
                        EqualsIgnoringCase(trimmed, "ellipsoid"));
    case V::Position:
        return accepted(ParseIniInteger(value, number) &&
                        (number == 2147483647 || (number >= rule.Low && number <= rule.High)));
    case V::Flag:
        // The sign and hexadecimal forms of ParseIniInteger pass as well, so "0x1" is accepted as
        // 1.
        return accepted(ParseIniInteger(value, number) && (number == 0 || number == 1));
    case V::Operator:
        return accepted(std::find(Operators.begin(), Operators.end(), trimmed) != Operators.end());
    case V::NmeaQuality:
    case V::RtkQuality: {
        const std::string_view entry = QualityEntry(
            rule.Values == V::NmeaQuality ? std::span<const std::string_view>(NmeaQualities)
                                          : std::span<const std::string_view>(RtklibQualities),
            value);
        if (entry.empty()) return SettingCheck::NotAccepted;
        // The pointer test tells a list entry apart from the echoed trimmed text. Only a name form
        // such as "float rtk" is replaced, here by "5 Float RTK".
        if (canonical && entry.data() != TrimText(value).data()) canonical->assign(entry);
        return SettingCheck::Accepted;
    }
    case V::DateFormat:
        // A character other than y, m or d in either case, or a listed separator, ends the check
        // with OverLimit.
        for (char c : trimmed) {
            const char lower = LowerAscii(c);
            if (lower != 'y' && lower != 'm' && lower != 'd' &&
                DateSeparators.find(c) == std::string_view::npos)
                return SettingCheck::OverLimit;
        }
        return accepted(trimmed.empty() || (trimmed.front() != '/' && trimmed.back() != '/'));
    case V::Coordinate:
        return accepted(trimmed.empty() || !std::isnan(CoordinateFromText(value)));
    case V::Altitude:
        return accepted(trimmed.empty() || !std::isnan(AltitudeFromText(value)));
    }
    // Reached only when Values holds something outside the cases handled above.
    return SettingCheck::Accepted;
}

// Gives in words, for the settings listing, the test CheckSettingValue applies for the same Values
// case.
std::string AcceptedValuesText(const SettingKey& key) {
    const SettingRule& rule = key.Rule;
    switch (rule.Values) {
    case V::AnyText:
        return "any text up to " + std::to_string(rule.MaxLength) + " characters";
    case V::Extensions:
        return "file extensions, each with its point (.nmea.txt); empty: the default";
    case V::Decimal:
        return "a number";
    case V::Integer:
        return Range(rule.Low, rule.High);
    case V::LogOrRange:
        return "0 (as many as the log has) or " + Range(rule.Low, rule.High);
    case V::LeapSeconds:
        return Range(rule.Low, rule.High) + "; empty: the GPS-UTC offset at the log's date";
    case V::HeightReference:
        return "msl or ellipsoid";
    case V::Position:
        return Range(rule.Low, rule.High) + ", or 2147483647 (centred)";
    case V::Flag:
        return "0 or 1";
    case V::Operator:
        return "one of " + Joined(Operators);
    case V::NmeaQuality:
        return "one of " + Joined(NmeaQualities) + " (digits or names)";
    case V::RtkQuality:
        return "one of " + Joined(RtklibQualities) + " (digits or names)";
    case V::DateFormat:
        return "a date pattern of y, m and d with the separators \"" + std::string(DateSeparators) +
               "\", up to " + std::to_string(rule.MaxLength) +
               " characters, not beginning or ending with /; empty: the locale's";
    case V::Coordinate:
        return "a coordinate in degrees (35.68, \"35 40 52.4N\"); empty: none";
    case V::Altitude:
        return "a height in metres; empty: none";
    }
    return {};
}

// Defaults are read from a default-constructed Settings, so they follow the field initialisers.
// The two policies that are settled at load time are described by name instead.
std::string DefaultValueText(const SettingKey& key) {
    switch (key.Missing) {
    case WhenMissing::RunningVersion:
        return "the running version";
    case WhenMissing::ExecutableFolder:
        return "the program's folder";
    default:
        break;
    }
    Settings defaults;
    SettingRef ref = SettingOf(key, defaults);
    if (ref.Text) return *ref.Text;
    if (ref.Int) return std::to_string(*ref.Int);
    return *ref.Flag ? "1" : "0";
}

std::string SettingsListText() {
    std::string out;
    std::string_view section;
    for (const SettingKey& key : Table) {
        // A header is printed whenever the section differs from the previous entry's.
        if (key.Section != section) {
            section = key.Section;
            out += "[" + std::string(section) + "]";
            out += Settable(section) ? "\n" : " (INI file only)\n";
        }
        const bool named = key.Missing == WhenMissing::RunningVersion ||
                           key.Missing == WhenMissing::ExecutableFolder;
        // Literal defaults are quoted, so an empty default shows as "", while the named defaults
        // stay bare.
        out += "  " + std::string(key.Key) + "  default " +
               (named ? DefaultValueText(key) : "\"" + DefaultValueText(key) + "\"") + "\n";
        out += "      " + std::string(key.Meaning) + "\n";
        out += "      accepts " + AcceptedValuesText(key) + "\n";
    }
    // These sections have no table entries, so their listing is written out here.
    out += "[CSV_Info], [CSV_Option] (INI file only)\n"
           "  one NAME=VALUE line per logger profile, each at most 4096 characters\n";
    return out;
}

// Expose the same lists that CheckSettingValue checks quality and operator values against.
std::span<const std::string_view> QualityOperatorItems() {
    return Operators;
}
std::span<const std::string_view> NmeaQualityItems() {
    return NmeaQualities;
}
std::span<const std::string_view> RtklibQualityItems() {
    return RtklibQualities;
}

// Text is stored as given, with no rule check. Numbers go through ParseIniInteger, and a value
// that does not parse returns false and leaves the field unchanged. A flag takes any non-zero
// number as true, so "2" sets it. An empty SettingRef returns false.
bool AssignSetting(SettingRef ref, std::string_view value) {
    if (ref.Text) {
        ref.Text->assign(value);
        return true;
    }
    int number = 0;
    if (!ParseIniInteger(value, number)) return false;
    if (ref.Int) *ref.Int = number;
    if (ref.Flag) *ref.Flag = number != 0;
    return ref.Int || ref.Flag;
}

} // namespace fixtally
