/*
 * Holds the table of log formats and derives several things from it: the kind of a path, first by
 * extension list and then by content sniffing, the table row for a kind, and the open dialog's
 * filter text. Extension settings are period-separated lists, and the table order decides which
 * format wins when two lists share an extension.
 */
#include "input/LogKind.h"

#include "convert/PathText.h"
#include "input/csv/CsvReader.h"
#include "input/gpx/GpxReader.h"
#include "input/nmea/NmeaReader.h"
#include "input/ubx/UbxReader.h"

#include <array>

namespace fixtally {

namespace {

const std::array Formats{
    LogFormat{LogKind::Nmea, "NMEA", "NMEA", &Settings::NMEAext, nullptr, nullptr, &ReadNmeaLog},
    LogFormat{LogKind::Csv, "CSV", "CSV", &Settings::CSVext, nullptr, nullptr, &ReadCsvLog},
    LogFormat{LogKind::Rtklib, "RTKLIB", "CSV", &Settings::RTKLIBext, nullptr, nullptr,
              &ReadCsvLog},
    LogFormat{LogKind::Ubx, "UBX", "UBX", &Settings::UBXext, &HoldsUbxSolution,
              &Settings::UBXprefer, &ReadUbxLog},
    LogFormat{LogKind::Gpx, "GPX", "GPX", &Settings::GPXext, nullptr, nullptr, &ReadGpxLog},
};

std::string FilterPatterns(std::string_view extensions) {
    std::string out;
    for (char c : extensions) {
        if (c == '.')
            out += ";*.";
        else
            out += c;
    }
    // Worked example: ".nmea.log" becomes ";*.nmea;*.log", and dropping the first character gives
    // "*.nmea;*.log".
    if (!out.empty()) out.erase(0, 1);
    return out;
}

} // namespace

std::span<const LogFormat> LogFormats() {
    return Formats;
}

const LogFormat& FormatOf(LogKind kind) {
    for (const LogFormat& format : Formats)
        if (format.Kind == kind) return format;
    // A kind missing from the table falls back to the first row, NMEA.
    return Formats.front();
}

std::optional<LogKind> LogFileKind(const Settings& settings, std::string_view path) {
    // A trailing period on both the probe and the list makes the match whole, so the probe ".nm."
    // is not found in ".nmea.log.".
    const std::string probe = LowerExtension(path) + ".";
    for (const LogFormat& format : Formats)
        if ((settings.*format.Extensions + ".").find(probe) != std::string::npos)
            return format.Kind;
    return std::nullopt;
}

std::optional<LogKind> LogKindOfFile(const Settings& settings, std::string_view path) {
    const std::optional<LogKind> byName = LogFileKind(settings, path);
    // Content is sniffed only for a file whose extension some list holds, and only a format other
    // than that kind, with a sniff and its setting on, can claim it.
    if (!byName) return byName;
    for (const LogFormat& format : Formats)
        if (format.Sniff != nullptr && format.Kind != *byName && settings.*format.SniffEnabled &&
            format.Sniff(path))
            return format.Kind;
    return byName;
}

std::string BuildOpenFilter(const Settings& settings) {
    std::string all, each;
    for (const LogFormat& format : Formats) {
        const std::string patterns = FilterPatterns(settings.*format.Extensions);
        if (!all.empty()) all += ";";
        all += patterns;
        each += "|" + std::string(format.Name) + " file|" + patterns;
    }
    return "Data file|" + all + each + "|All file|*.*";
}

} // namespace fixtally
