/*
 * Reads a GPX file into the fix store by feeding it block by block to an expat parser whose
 * callbacks share one GpxParse state. StartElement opens a point at a trkpt or rtept and reads its
 * lat and lon attributes. Text inside the point's direct children is collected by CharacterData
 * and decoded by TakeField when EndElement closes the child; closing the point itself calls
 * StorePoint. Track points are stored as they close, while route points are held aside and
 * appended only when the file gave no track point. After the parse, the time range and the last
 * fix time are taken from the stored records.
 */
#include "input/gpx/GpxReader.h"

#include "convert/Conversions.h"
#include "input/LogBlockFile.h"
#include "input/gpx/IsoTime.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <expat.h>
#include <memory>
#include <string>
#include <vector>

namespace fixtally {

namespace {

// The observer hears of progress, and may abort, after every 1024 stored track points.
constexpr std::int64_t ProgressInterval = 1024;
constexpr std::size_t ReadBlock = 1 << 16;
// 1 m/s is 3600 m per hour, which is 3600/1852 nautical miles per hour; for example, 2 m/s gives
// about 3.888 knots.
constexpr double MetresPerSecondToKnots = 3600.0 / 1852.0;
// Text of one element longer than this is not a number or a time: the rest is dropped.
constexpr std::size_t MaxFieldText = 256;

enum class PointKind { None, Track, Route };
enum class Field { None, Ele, Time, Hdop, Vdop, Pdop, Sat, Fix, Speed };

// Strips whatever comes before the last ":" or "|", so "gpx:trkpt" and "uri|trkpt" both compare as
// "trkpt".
std::string_view LocalName(const XML_Char* name) {
    std::string_view n(name);
    const std::size_t colon = n.find_last_of(":|");
    return colon == std::string_view::npos ? n : n.substr(colon + 1);
}

Field FieldOf(std::string_view name) {
    struct Entry {
        std::string_view Name;
        Field Value;
    };
    static constexpr Entry fields[] = {{"ele", Field::Ele},   {"time", Field::Time},
                                       {"hdop", Field::Hdop}, {"vdop", Field::Vdop},
                                       {"pdop", Field::Pdop}, {"sat", Field::Sat},
                                       {"fix", Field::Fix},   {"speed", Field::Speed}};
    for (const Entry& e : fields)
        if (e.Name == name) return e.Value;
    return Field::None;
}

// Counts the digits right after the first dot and stops at the first non-digit: "12.3450e2" gives
// 4 and "7" gives 0.
int DecimalsOf(std::string_view text) {
    const std::size_t dot = text.find('.');
    if (dot == std::string_view::npos) return 0;
    int n = 0;
    for (std::size_t i = dot + 1; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) ++n;
    return n;
}

struct GpxParse {
    XML_Parser Parser = nullptr;
    FixStore* Store = nullptr;
    ReadObserver* Observer = nullptr;
    LogBlockFile* File = nullptr;
    LoadResult* Result = nullptr;

    std::vector<FixRecord> RoutePoints; // kept until the file proves to have no track
    int Depth = 0;
    // The Depth of the open point element. Fields are read only from its direct children
    // (PointDepth + 1), so deeper elements with the same names are ignored.
    int PointDepth = 0;
    PointKind Point = PointKind::None;
    FixRecord Record;
    bool Dropped = false; // <fix>none</fix>
    Field Current = Field::None;
    std::string Text;
    std::int64_t TrackPoints = 0;
    int PosDecimals = 0;
    bool Aborted = false;
    bool EntityRefused = false;
    long EntityLine = 0;
};

// A point marked none, or one lacking either coordinate, counts as skipped and as an epoch without
// a fix. Route points are kept only while no track point has been stored yet.
void StorePoint(GpxParse& g) {
    LoadResult& result = *g.Result;
    if (g.Dropped || std::isnan(g.Record.Latitude) || std::isnan(g.Record.Longitude)) {
        ++result.Skipped;
        ++result.Diagnostics.EpochsWithoutFix;
        return;
    }
    if (g.Point == PointKind::Route) {
        if (g.TrackPoints == 0) g.RoutePoints.push_back(g.Record);
        return;
    }
    g.Store->Append(g.Record);
    ++g.TrackPoints;
    // XML_StopParser with XML_FALSE makes XML_ParseBuffer return an error, and the read loop
    // recognises that error as an abort through Aborted.
    if (g.TrackPoints % ProgressInterval == 0 &&
        !g.Observer->Progress(g.File->BytesRead(), g.File->Size())) {
        g.Aborted = true;
        XML_StopParser(g.Parser, XML_FALSE);
    }
}

void TakeField(GpxParse& g) {
    const std::string_view text = g.Text;
    FixRecord& r = g.Record;
    switch (g.Current) {
    case Field::Ele:
        r.Altitude = TextToFloat(text);
        if (!std::isnan(r.Altitude))
            g.Result->Log.LogAltDecimals = std::max(g.Result->Log.LogAltDecimals, DecimalsOf(text));
        break;
    case Field::Time:
        r.Time = DayNumberFromIsoTime(text);
        break;
    case Field::Hdop:
        r.Hdop = DopOrAbsent(TextToFloat(text));
        break;
    case Field::Vdop:
        r.Vdop = DopOrAbsent(TextToFloat(text));
        break;
    case Field::Pdop:
        r.Pdop = DopOrAbsent(TextToFloat(text));
        break;
    case Field::Sat: {
        const double sats = TextToFloat(text);
        // A fractional count is truncated and 255 means absent: "7.9" gives 7, while "300" or
        // unreadable text (NaN fails both tests) gives 255.
        r.SatsUsed = sats >= 0 && sats < 255 ? static_cast<std::uint8_t>(sats) : 255;
        break;
    }
    case Field::Fix: {
        const std::string_view fix = TrimText(text);
        // Any other value, such as "unknown", leaves FixQuality at its default.
        if (fix == "none")
            g.Dropped = true;
        else if (fix == "2d" || fix == "3d")
            r.FixQuality = u'1';
        else if (fix == "dgps")
            r.FixQuality = u'2';
        else if (fix == "pps")
            r.FixQuality = u'3';
        break;
    }
    case Field::Speed: {
        const double speed = TextToFloat(text);
        // A negative or unreadable speed (NaN fails >= 0) becomes absent.
        r.Speed = speed >= 0 ? speed * MetresPerSecondToKnots : NaN;
        break;
    }
    case Field::None:
        break;
    }
}

// Takes the first attribute with the matching local name. Decimals are raised only when its value
// reads as a number.
double Coordinate(const XML_Char** attributes, std::string_view name, int& decimals) {
    for (const XML_Char** a = attributes; a[0] != nullptr; a += 2) {
        if (LocalName(a[0]) != name) continue;
        const double value = TextToFloat(a[1]);
        if (!std::isnan(value)) decimals = std::max(decimals, DecimalsOf(a[1]));
        return value;
    }
    return NaN;
}

void XMLCALL StartElement(void* data, const XML_Char* name, const XML_Char** attributes) {
    auto& g = *static_cast<GpxParse*>(data);
    ++g.Depth;
    const std::string_view local = LocalName(name);
    if (g.Point == PointKind::None) {
        if (local != "trkpt" && local != "rtept") return;
        g.Point = local == "trkpt" ? PointKind::Track : PointKind::Route;
        g.PointDepth = g.Depth;
        g.Record = FixRecord{};
        g.Dropped = false;
        double lat = Coordinate(attributes, "lat", g.PosDecimals);
        double lon = Coordinate(attributes, "lon", g.PosDecimals);
        // The negated range tests also catch NaN. If either coordinate is out of range, both
        // become NaN, so StorePoint skips the point.
        if (!(lat >= -90 && lat <= 90) || !(lon >= -180 && lon <= 180)) lat = lon = NaN;
        g.Record.Latitude = lat;
        g.Record.Longitude = lon;
        return;
    }
    // Depth already counts this element, so PointDepth + 1 means a direct child of the point.
    if (g.Depth == g.PointDepth + 1) {
        g.Current = FieldOf(local);
        g.Text.clear();
    }
}

void XMLCALL EndElement(void* data, const XML_Char*) {
    auto& g = *static_cast<GpxParse*>(data);
    if (g.Point != PointKind::None) {
        // Depth still counts the element being closed; it is decremented only at the end of this
        // handler.
        if (g.Depth == g.PointDepth + 1 && g.Current != Field::None) {
            TakeField(g);
            g.Current = Field::None;
        } else if (g.Depth == g.PointDepth) {
            StorePoint(g);
            g.Point = PointKind::None;
        }
    }
    --g.Depth;
}

void XMLCALL CharacterData(void* data, const XML_Char* text, int length) {
    auto& g = *static_cast<GpxParse*>(data);
    if (g.Current == Field::None || g.Depth != g.PointDepth + 1) return;
    // The space left below MaxFieldText; for example, with 250 bytes held and 20 arriving, only 6
    // are appended.
    const std::size_t room = MaxFieldText - std::min(MaxFieldText, g.Text.size());
    g.Text.append(text, std::min(room, static_cast<std::size_t>(length)));
}

// Entities could make a small file expand to gigabytes of text: a GPX has no use for
// them, so any declaration stops the read.
void XMLCALL EntityDeclaration(void* data, const XML_Char*, int, const XML_Char*, int,
                               const XML_Char*, const XML_Char*, const XML_Char*, const XML_Char*) {
    auto& g = *static_cast<GpxParse*>(data);
    g.EntityRefused = true;
    g.EntityLine = static_cast<long>(XML_GetCurrentLineNumber(g.Parser));
    XML_StopParser(g.Parser, XML_FALSE);
}

struct ParserFree {
    void operator()(XML_Parser p) const { XML_ParserFree(p); }
};

// Errors that only say the document stopped before its end.
bool CutOff(XML_Error error) {
    // Only on the final buffer are these taken as a cut-off file rather than a malformed one.
    return error == XML_ERROR_NO_ELEMENTS || error == XML_ERROR_UNCLOSED_TOKEN ||
           error == XML_ERROR_PARTIAL_CHAR || error == XML_ERROR_UNCLOSED_CDATA_SECTION;
}

} // namespace

LoadResult ReadGpxLog(std::string_view path, const ReadOptions& options, ReadObserver& observer,
                      FixStore& store) {
    LoadResult result = StartLoadResult(path, options);
    LogBlockFile file;
    if (!file.Open(result.Log.LogFileName)) {
        result.Outcome = LoadOutcome::CannotOpen;
        return result;
    }
    observer.StageBegun(ReadStage::Reading);
    // Clears the store and returns a copy of result carrying the given outcome.
    auto fail = [&](LoadOutcome outcome) {
        store.Clear();
        result.Records = 0;
        result.Outcome = outcome;
        return result;
    };
    try {
        // The unique_ptr frees the parser on every return, including one by exception.
        const std::unique_ptr<XML_ParserStruct, ParserFree> parser(XML_ParserCreate(nullptr));
        if (!parser) return fail(LoadOutcome::Failed);
        store.Replace();
        result.StoreReplaced = true;
        GpxParse g;
        g.Parser = parser.get();
        g.Store = &store;
        g.Observer = &observer;
        g.File = &file;
        g.Result = &result;
        g.Text.reserve(MaxFieldText);
        XML_SetUserData(parser.get(), &g);
        XML_SetElementHandler(parser.get(), StartElement, EndElement);
        XML_SetCharacterDataHandler(parser.get(), CharacterData);
        XML_SetEntityDeclHandler(parser.get(), EntityDeclaration);
        // External parameter entities are never loaded.
        XML_SetParamEntityParsing(parser.get(), XML_PARAM_ENTITY_PARSING_NEVER);

        bool atEnd = false;
        while (!atEnd) {
            // The buffer belongs to the parser, and the file reads straight into it, so no copy is
            // made.
            void* buffer = XML_GetBuffer(parser.get(), static_cast<int>(ReadBlock));
            if (buffer == nullptr) return fail(LoadOutcome::Failed);
            std::size_t got = 0;
            const BlockRead read = file.Read(buffer, ReadBlock, got);
            if (read == BlockRead::Failed) return fail(LoadOutcome::Failed);
            // The call that reaches the file end passes isFinal, so expat reports any unclosed
            // element then.
            atEnd = read == BlockRead::End;
            if (XML_ParseBuffer(parser.get(), static_cast<int>(got), atEnd) != XML_STATUS_ERROR)
                continue;
            if (g.Aborted) return fail(LoadOutcome::Aborted);
            if (g.EntityRefused) {
                result.Refusal = "  GPX: entity declarations are refused at line " +
                                 std::to_string(g.EntityLine);
                return fail(LoadOutcome::Failed);
            }
            const XML_Error error = XML_GetErrorCode(parser.get());
            // A file cut off at its end keeps the points already stored and is loaded as far as it
            // goes.
            if (atEnd && CutOff(error)) break;
            result.Refusal = "  GPX: not well-formed at line " +
                             std::to_string(XML_GetCurrentLineNumber(parser.get()));
            return fail(LoadOutcome::Failed);
        }
        // A file without track points falls back on its route points.
        if (g.TrackPoints == 0)
            for (const FixRecord& r : g.RoutePoints) store.Append(r);
        result.Records = static_cast<std::int64_t>(store.Count());
        // Times of 0 or less mean no time and are left out. LastFixTime ends as the time of the
        // last timed record in store order, which need not be the latest time.
        for (std::size_t i = 0; i < store.Count(); ++i) {
            const double time = store.At(i).Time;
            if (time <= 0) continue;
            if (!result.RangeFound) {
                result.Range.Start = result.Range.End = time;
                result.RangeFound = true;
            }
            result.Range.Start = std::min(result.Range.Start, time);
            result.Range.End = std::max(result.Range.End, time);
            result.Log.LastFixTime = time;
        }
        // The position decimals are held to the range 3..9: a file with 1-decimal coordinates gets
        // 3 and one with 12 gets 9.
        result.Log.LogPosDecimals = std::clamp(g.PosDecimals, 3, 9);
        result.BytesRead = file.BytesRead();
        result.FileSize = file.Size();
        // A file that parsed but held no usable point is reported as NoData.
        result.Outcome = result.Records > 0 ? LoadOutcome::Loaded : LoadOutcome::NoData;
        return result;
    } catch (...) {
        return fail(LoadOutcome::Failed);
    }
}

} // namespace fixtally
