/*
 * Turns the command line of fixtally-cli into a CliOptions and says in one line what is wrong when
 * it cannot. SplitTrueCoordinates first rewrites a comma-joined --true into three words, and CLI11
 * then parses the words into locals and fields. ParseCliOptions copies the several-value options
 * into named fields with Assign, derives the Have flags from option counts and reads --threads. It
 * then runs CheckCombinations and CheckOptionValues in that order, each stopping at its first
 * failure. --help, --version and --list-settings return straight after the parse, before any of
 * these checks.
 */
#include "cli/CliOptions.h"

#include "cli/PictureFormat.h"
#include "convert/Conversions.h"
#include "convert/TrueCoordinateText.h"
#include "settings/SettingKeys.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <initializer_list>
#include <string_view>
#include <system_error>
#include <tuple>
#include <vector>

namespace fixtally {

namespace {

// --compare prints one table: the outputs and exports of a single log do not go with it.
bool CompareOptionsValid(const CliOptions& o, std::string& error) {
    // These are the outputs of a single log: report, status, accuracy, both exports, graph, time
    // plot and PDF; any one of them given with --compare is refused.
    if (o.Report || o.Status || o.Accuracy || o.ExportTrack || o.ExportAverage ||
        !o.GraphPath.empty() || !o.TimePlotPath.empty() || !o.PdfPath.empty()) {
        error = "--compare prints its table only (--csv or --json choose its form)";
        return false;
    }
    // Both flags choose the form of the one compare table, so only one may be given.
    if (o.Csv && o.Json) {
        error = "--csv and --json do not go together";
        return false;
    }
    return true;
}

} // namespace

// Printed by the caller for --help, since CLI11's own help is switched off; an option added to
// ParseCliOptions is not listed here unless written in by hand.
const char* const CliUsage =
    "usage: fixtally-cli LOG [options]\n"
    "       fixtally-cli --compare LOG LOG... [--csv | --json] [--threads N] [settings]\n"
    "  --ini PATH            read settings from an INI file (never written)\n"
    "  --set KEY=VALUE       set one setting by its INI key (repeatable); a value must\n"
    "                        be one the key accepts (see --list-settings)\n"
    "  --list-settings       print every setting key with its section, default,\n"
    "                        accepted values and meaning\n"
    "  --expand              expand mode: read only the H-suffixed sentences ($GPGGAH,\n"
    "                        $GPRMCH ...) and leave the plain ones out\n"
    "  --true LAT LON ALT    use these true coordinates as the reference: latitude and\n"
    "                        longitude in degrees (35.68, \"35 40 52.4N\"), altitude in\n"
    "                        metres; also one word LAT,LON,ALT\n"
    "  --range START END     set the count range after loading, as the count-range\n"
    "                        dialog does: times in the date format in use or ISO 8601\n"
    "                        UTC (2026-03-14T12:10:00Z), clamped to the log; a time\n"
    "                        that does not read is a usage error\n"
    "  --report              print the text report (default)\n"
    "  --status              print the two status-bar panels and the status label\n"
    "  --json                print every result field as one JSON object\n"
    "  --accuracy            print the empirical accuracy figures after the report\n"
    "  --export-track        save the track CSV beside the log: the log's name with\n"
    "                        .csv for its extension (NAME_s.csv for a NAME.csv log)\n"
    "    --with-error        add the error columns\n"
    "    --reduce DIST SECS  keep a fix after DIST metres moved or SECS seconds passed\n"
    "                        (at least 1 m and 0.1 s), instead of every fix\n"
    "  --export-average SPAN STEP  save window averages beside the log as\n"
    "                        NAME-SPANhSTEPh.csv; SPAN and STEP in hours\n"
    "    --limit M           leave out fixes more than M metres from the average (the\n"
    "                        name ends in Mm.csv)\n"
    "    --start T           first window start (a time as the log's times show)\n"
    "    --final T           last window end\n"
    "  --graph FILE          write the scatter graph with its circles and a legend (PNG,\n"
    "                        or JPEG for FILE.jpg / FILE.jpeg)\n"
    "  --graph-plain FILE    write the scatter graph as the window shows it (311 x 316\n"
    "                        pixels, 311 x 311 in monotone mode)\n"
    "  --timeplot FILE       write the error-over-time plot as PNG or JPEG (--size WxH in\n"
    "                        pixels, default 1200x800)\n"
    "  --pdf FILE            write the printed report with the graph as an A4 PDF\n"
    "  --yes                 replace existing output files; the log is never replaced\n"
    "  --compare LOG...      one row per log, all with the same settings (--ini, --set,\n"
    "                        --expand, --true, --range); as CSV with --csv, a JSON array\n"
    "                        with --json; exit code 1 when not every log loaded\n"
    "  --threads N           with --compare: load at most N logs at once (default: cores)\n"
    "  --help, -h            print this text; --version prints the version\n"
    "Output files are written whole or not at all: a failed write leaves an existing\n"
    "file as it was.\n"
    "Exit codes: 0 done; 1 the log did not load; 2 bad command line or option value;\n"
    "3 an export was refused or failed; 4 the log loaded but no fix could be counted\n"
    "(\"***** no effective data *****\"); 3 wins over 4.\n";

namespace {

// How the value of an option must read.
enum class ValueForm { Decimal, Coordinate, Altitude };

// A decimal must convert to a finite number, so a text converting to NaN or infinity is refused;
// coordinates and altitudes are refused only on NaN. The last return is reached only for a value
// outside the enum.
bool Reads(ValueForm form, std::string_view text) {
    switch (form) {
    case ValueForm::Decimal:
        return std::isfinite(TextToFloat(text));
    case ValueForm::Coordinate:
        return !std::isnan(CoordinateFromText(text));
    case ValueForm::Altitude:
        return !std::isnan(AltitudeFromText(text));
    }
    return true;
}

// Inner quote marks are not escaped: the text is shown inside the quotes exactly as given.
std::string Quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

// The values that would otherwise be replaced by a default without a word. What the
// dialogs refuse themselves (a limit that is not positive, a time out of range) stays
// theirs to refuse, with their message.
bool CheckOptionValues(CliOptions& o, std::string& error) {
    // Value refers to a field of o, which outlives the checks array built from it.
    struct Check {
        bool Given;
        const char* What;
        ValueForm Form;
        const std::string& Value;
        const char* Meaning;
    };
    const Check checks[] = {
        {o.UseTrue, "--true latitude", ValueForm::Coordinate, o.TrueLat, "a coordinate"},
        {o.UseTrue, "--true longitude", ValueForm::Coordinate, o.TrueLon, "a coordinate"},
        {o.UseTrue, "--true altitude", ValueForm::Altitude, o.TrueAlt, "a height in metres"},
        {o.HaveReduce, "--reduce distance", ValueForm::Decimal, o.ReduceDist, "a number of metres"},
        {o.HaveReduce, "--reduce time", ValueForm::Decimal, o.ReduceSecs, "a number of seconds"},
        {o.ExportAverage, "--export-average span", ValueForm::Decimal, o.AverageSpan,
         "a number of hours"},
        {o.ExportAverage, "--export-average step", ValueForm::Decimal, o.AverageStep,
         "a number of hours"},
    };
    // Checks run in table order and the first failure is the one reported; an option not given is
    // skipped, whatever its string holds.
    for (const Check& check : checks) {
        if (!check.Given || Reads(check.Form, check.Value)) continue;
        error = std::string(check.What) + " " + Quoted(check.Value) + " is not " + check.Meaning;
        return false;
    }
    // A coordinate that reads but cannot be one (latitude 135.68) is no true point.
    if (o.UseTrue) {
        // Only OutOfRange is refused here: the loop above already refused a text that does not
        // read, so every other reading passes.
        for (const auto& [what, value, axis] :
             {std::tuple{"--true latitude", &o.TrueLat, CoordinateAxis::Latitude},
              std::tuple{"--true longitude", &o.TrueLon, CoordinateAxis::Longitude}}) {
            const CoordinateCheck check = CheckCoordinateText(*value, axis);
            if (check.Reading != CoordinateReading::OutOfRange) continue;
            error = std::string(what) + " " + Quoted(*value) +
                    (axis == CoordinateAxis::Latitude ? " is outside -90..90"
                                                      : " is outside -180..180");
            return false;
        }
    }
    for (const auto& [what, path] :
         {std::pair{"--graph", &o.GraphPath}, std::pair{"--timeplot", &o.TimePlotPath}}) {
        // The log itself is never written over, whatever its name: that refusal says more.
        std::error_code ec;
        // A path passes when empty (not given), when PictureFormatOf knows its extension, or when
        // it is the log itself; equivalent with an error_code does not throw and yields false when
        // it cannot compare, for instance for a file not yet written, so the extension then
        // decides.
        if (path->empty() || PictureFormatOf(*path) ||
            std::filesystem::equivalent(*path, o.LogPath, ec))
            continue;
        // GraphPath holds the --graph-plain path when GraphPlain is set, so the message names the
        // option actually used.
        error = std::string(o.GraphPlain && path == &o.GraphPath ? "--graph-plain" : what) + " " +
                Quoted(*path) + " needs the extension .png, .jpg or .jpeg";
        return false;
    }
    // A value the program would correct or refuse where it is used is refused here, with
    // what the key accepts; an unknown key is left for the caller to name its neighbours.
    for (auto& [key, value] : o.Sets) {
        const SettingKey* entry = FindSettableKey(key);
        // An unknown key is skipped here, as the comment above says.
        if (!entry) continue;
        std::string canonical;
        switch (CheckSettingValue(*entry, value, &canonical)) {
        case SettingCheck::Accepted:
            value = std::move(canonical);
            continue;
        // Only a value longer than MaxLength gets the length message; any other OverLimit falls
        // out of the switch to the general message below.
        case SettingCheck::OverLimit:
            if (value.size() > entry->Rule.MaxLength) {
                error = "--set " + key + " is longer than " +
                        std::to_string(entry->Rule.MaxLength) + " characters";
                return false;
            }
            break;
        case SettingCheck::NotAccepted:
            break;
        }
        // Reached by NotAccepted and by an OverLimit that is not about length.
        error = "--set " + key + " " + Quoted(value) + " is not " + AcceptedValuesText(*entry);
        return false;
    }
    return true;
}

} // namespace

namespace {

// The values of an option that takes several (--true LAT LON ALT): CLI11 hands them over
// in the order given; the last use of the option wins.
bool Assign(const CLI::Option& option, const std::vector<std::string>& values,
            std::initializer_list<std::string*> to, bool& given, std::string& error) {
    // An option not given leaves its fields and given as they were, which is empty and false by
    // default.
    if (option.count() == 0) return true;
    // A use with another number of values is refused naming the count, for example "--true needs 3
    // values".
    if (values.size() != to.size()) {
        error = option.get_name() + " needs " + std::to_string(to.size()) + " values";
        return false;
    }
    std::size_t i = 0;
    // Values go to the fields in the order listed: --true 35.68 139.76 40 gives TrueLat "35.68",
    // TrueLon "139.76", TrueAlt "40".
    for (std::string* out : to) *out = values[i++];
    given = true;
    return true;
}

// The command line with "--true LAT,LON,ALT" (or --true=LAT,LON,ALT) written as three
// words: a coordinate text never holds a comma, so a word with exactly two of them after
// --true is the three.
std::vector<std::string> SplitTrueCoordinates(int argc, const char* const* argv) {
    // The copy keeps argv[0], so the program name is still first for CLI11; the loop starts at 1
    // and never examines it.
    std::vector<std::string> words(argv, argv + argc);
    for (std::size_t i = 1; i < words.size(); ++i) {
        // "--true=35.68,139.76,40" becomes "--true" followed by "35.68,139.76,40", which the test
        // below then splits in the same pass; 7 is the length of "--true=".
        if (words[i].rfind("--true=", 0) == 0) {
            words.insert(words.begin() + static_cast<std::ptrdiff_t>(i) + 1, words[i].substr(7));
            words[i] = "--true";
        }
        // A word with one or three commas is left whole and reaches CLI11 as a single value.
        if (words[i] != "--true" || i + 1 >= words.size() ||
            std::count(words[i + 1].begin(), words[i + 1].end(), ',') != 2)
            continue;
        const std::string joined = words[i + 1];
        // For "35.68,139.76,40": first is 5 and second is 12, giving "35.68", "139.76" and "40".
        const std::size_t first = joined.find(','), second = joined.find(',', first + 1);
        words[i + 1] = joined.substr(0, first);
        words.insert(words.begin() + static_cast<std::ptrdiff_t>(i) + 2,
                     {joined.substr(first + 1, second - first - 1), joined.substr(second + 1)});
        // Together with the loop's ++i this steps past --true and its three values to the word
        // after ALT.
        i += 3;
    }
    return words;
}

// Which options go with which, and what --compare leaves out; CLI11 only reads the
// words.
bool CheckCombinations(CliOptions& o, std::string& error) {
    // LogPath is the first positional word, so it is empty only when no log was named.
    if (o.LogPath.empty()) {
        error = "no log given";
        return false;
    }
    // Without --compare only one positional word is allowed, and the second one is named.
    if (!o.Compare && o.CompareLogs.size() > 1) {
        error = "more than one log given: " + o.CompareLogs[1];
        return false;
    }
    // Threads is 0 only when --threads was not given, because the parse refuses 0.
    if (!o.Compare && (o.Csv || o.Threads != 0)) {
        error = "--csv and --threads belong to --compare";
        return false;
    }
    if (o.WithError && !o.ExportTrack) {
        error = "--with-error belongs to --export-track";
        return false;
    }
    if (o.HaveReduce && !o.ExportTrack) {
        error = "--reduce belongs to --export-track";
        return false;
    }
    if ((o.HaveLimit || o.HaveStart || o.HaveFinal) && !o.ExportAverage) {
        error = "--limit, --start and --final belong to --export-average";
        return false;
    }
    if (o.HaveSize && o.TimePlotPath.empty()) {
        error = "--size belongs to --timeplot";
        return false;
    }
    // The compare-only rules are checked last, once the general combinations pass.
    return !o.Compare || CompareOptionsValid(o, error);
}

} // namespace

bool ParseCliOptions(int argc, const char* const* argv, CliOptions& o, std::string& error) {
    // CLI11 only reads the words here; what they mean and which go together is checked after the
    // parse.
    CLI::App app{"fixtally-cli"};
    // The usage is CliUsage, printed by the caller: CLI11's own help flag is not used.
    app.set_help_flag();
    // One value per use; given again, the last use wins.
    auto single = [&app](const char* name, std::string& value, const char* what) {
        // type_name sets the placeholder shown for the value; take_last keeps the last use when
        // the option is repeated.
        return app.add_option(name, value)->type_name(what)->take_last();
    };
    // Several values in one use (--true LAT LON ALT); given again, the last use wins.
    auto several = [&app](const char* name, std::vector<std::string>& values, int count) {
        // Exactly count words per use, none borrowed from later positionals, and only the last
        // use's values are kept.
        return app.add_option(name, values)->expected(count)->allow_extra_args(false)->take_last();
    };
    // Repeatable, one value per use.
    auto repeated = [&app](const char* name, std::vector<std::string>& values, const char* what) {
        // Every use appends one value, so --set and --ini gather all their uses in command-line
        // order.
        return app.add_option(name, values)->type_name(what)->allow_extra_args(false);
    };
    std::vector<std::string> sets, trueValues, rangeValues, reduceValues, averageValues;
    std::string threads, graph, graphPlain;
    repeated("--ini", o.IniPaths, "PATH");
    repeated("--set", sets, "KEY=VALUE");
    // The options are kept so that count() can tell after the parse whether each was given.
    const CLI::Option* trueOption = several("--true", trueValues, 3);
    const CLI::Option* range = several("--range", rangeValues, 2);
    const CLI::Option* reduce = several("--reduce", reduceValues, 2);
    const CLI::Option* average = several("--export-average", averageValues, 2);
    const CLI::Option* limit = single("--limit", o.Limit, "M");
    const CLI::Option* start = single("--start", o.AverageStart, "T");
    const CLI::Option* final = single("--final", o.AverageFinal, "T");
    // The two graph options go to separate locals so that giving both can be refused below.
    const CLI::Option* graphOption = single("--graph", graph, "FILE");
    const CLI::Option* graphPlainOption = single("--graph-plain", graphPlain, "FILE");
    single("--timeplot", o.TimePlotPath, "FILE");
    const CLI::Option* size = single("--size", o.Size, "WxH");
    single("--pdf", o.PdfPath, "FILE");
    const CLI::Option* threadsOption = single("--threads", threads, "N");
    const std::pair<const char*, bool*> flags[] = {
        {"--expand", &o.Expand},
        {"--report", &o.Report},
        {"--status", &o.Status},
        {"--json", &o.Json},
        {"--accuracy", &o.Accuracy},
        {"--export-track", &o.ExportTrack},
        {"--with-error", &o.WithError},
        {"--yes", &o.Yes},
        {"--compare", &o.Compare},
        {"--csv", &o.Csv},
        {"-h,--help", &o.Help},
        {"--version", &o.Version},
        {"--list-settings", &o.ListSettings},
    };
    for (const auto& [name, value] : flags) app.add_flag(name, *value);
    // The positional LOG takes every remaining word: all the logs with --compare, otherwise one
    // log, with a second refused in CheckCombinations.
    app.add_option("LOG", o.CompareLogs);

    // words must outlive wordPointers, which point into its strings; both stay alive until the
    // parse is done.
    const std::vector<std::string> words = SplitTrueCoordinates(argc, argv);
    std::vector<const char*> wordPointers;
    for (const std::string& word : words) wordPointers.push_back(word.c_str());
    try {
        app.parse(static_cast<int>(wordPointers.size()), wordPointers.data());
    } catch (const CLI::ParseError& e) {
        error = e.what();
        return false;
    }
    // Help, version and the settings list return before any value is checked, so a bad --set
    // beside --help still prints the usage.
    if (o.Help || o.Version || o.ListSettings) return true;

    for (const std::string& kv : sets) {
        const std::size_t eq = kv.find('=');
        // An empty key ("=x") is refused, while an empty value ("KEY=") passes on to
        // CheckOptionValues.
        if (eq == std::string::npos || eq == 0) {
            error = "--set needs KEY=VALUE, got \"" + kv + "\"";
            return false;
        }
        // The split is at the first '=', so "a=b=c" gives key "a" and value "b=c".
        o.Sets.emplace_back(kv.substr(0, eq), kv.substr(eq + 1));
    }
    // The first Assign that fails stops the chain, and its error is the one returned.
    if (!Assign(*trueOption, trueValues, {&o.TrueLat, &o.TrueLon, &o.TrueAlt}, o.UseTrue, error) ||
        !Assign(*range, rangeValues, {&o.RangeStart, &o.RangeEnd}, o.HaveRange, error) ||
        !Assign(*reduce, reduceValues, {&o.ReduceDist, &o.ReduceSecs}, o.HaveReduce, error) ||
        !Assign(*average, averageValues, {&o.AverageSpan, &o.AverageStep}, o.ExportAverage, error))
        return false;
    o.HaveLimit = limit->count() > 0;
    o.HaveStart = start->count() > 0;
    o.HaveFinal = final->count() > 0;
    o.HaveSize = size->count() > 0;
    if (graphOption->count() > 0 && graphPlainOption->count() > 0) {
        error = "--graph and --graph-plain do not go together";
        return false;
    }
    o.GraphPlain = graphPlainOption->count() > 0;
    o.GraphPath = o.GraphPlain ? graphPlain : graph;
    if (threadsOption->count() > 0) {
        // from_chars into an unsigned refuses a sign, trailing text such as "4x" and an
        // overflowing number; the test below also refuses 0.
        const auto [end, ec] =
            std::from_chars(threads.data(), threads.data() + threads.size(), o.Threads);
        if (ec != std::errc() || end != threads.data() + threads.size() || o.Threads == 0) {
            error = "--threads needs a whole number above 0, got \"" + threads + "\"";
            return false;
        }
    }
    if (!o.CompareLogs.empty()) o.LogPath = o.CompareLogs.front();
    // The combinations are checked before the values, so a misplaced option is reported even when
    // its value would not read.
    return CheckCombinations(o, error) && CheckOptionValues(o, error);
}

} // namespace fixtally
