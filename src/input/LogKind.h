#pragma once

#include "convert/PathText.h"
#include "fixdata/LoadedLog.h"
#include "input/LoadResult.h"
#include "settings/Settings.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace fixtally {

using ReadLogFunction = LoadResult (*)(std::string_view path, const ReadOptions& options,
                                       ReadObserver& observer, FixStore& store);

// One row of the format table: everything the program needs to know of a kind of log.
struct LogFormat {
    LogKind Kind;
    std::string_view Name;             // "NMEA", "CSV", ...
    std::string_view ReaderName;       // the reader's name in "Reading ... file": CSV for RTKLIB
    std::string Settings::*Extensions; // the setting that lists its extensions
    // A look at the content that claims a file of any listed extension for this format,
    // asked before the extensions when the flag setting is on; null for none.
    bool (*Sniff)(std::string_view path);
    bool Settings::*SniffEnabled;
    ReadLogFunction Read;
};

// The table, in the order in which the extension lists are asked.
std::span<const LogFormat> LogFormats();
const LogFormat& FormatOf(LogKind kind);

// The kind a path's extension names against the extension settings; none when no list
// holds it. A path without extension matches any list and counts as NMEA.
std::optional<LogKind> LogFileKind(const Settings& settings, std::string_view path);

// LogFileKind, and then the content: a file of a listed extension that a format's sniff
// claims is of that format.
std::optional<LogKind> LogKindOfFile(const Settings& settings, std::string_view path);

// The open dialog's filter text from the format table:
// "Data file|*.nmea;...|NMEA file|...|All file|*.*".
std::string BuildOpenFilter(const Settings& settings);

} // namespace fixtally
