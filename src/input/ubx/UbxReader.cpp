/*
 * Reads UBX logs into a fix store. HoldsUbxSolution scans at most SniffLimit bytes for any
 * solution frame. ReadUbxLog streams every frame through ForEachUbxFrame into a UbxEpochAssembler,
 * and each closed epoch that UbxEpochFix accepts is appended to the store, with its claim at the
 * same index. The store is replaced before reading and cleared again on abort, stream failure or
 * exception, so a partial load never remains.
 */
#include "input/ubx/UbxReader.h"

#include "settings/ReadingChoices.h"

#include "input/LogBlockFile.h"
#include "input/ubx/UbxEpoch.h"
#include "input/ubx/UbxStream.h"

#include <cmath>
#include <optional>
#include <string>

namespace fixtally {

namespace {

// The observer hears of progress once every 2048 stored records, and a false reply aborts the
// load.
constexpr std::int64_t ProgressInterval = 2048;
// 4 << 20 is 4,194,304 bytes.
constexpr std::int64_t SniffLimit = 4 << 20;

void WidenRange(TimeRange& range, double time, bool first) {
    if (first) {
        range.Start = range.End = time;
        return;
    }
    // An undated time never replaces a dated start.
    if (range.Start > time && (range.Start < 1 || time >= 1)) range.Start = time;
    if (time > range.End) range.End = time;
}

} // namespace

bool HoldsUbxSolution(std::string_view path) {
    LogBlockFile file;
    if (!file.Open(std::string(path))) return false;
    ReadDiagnostics ignored;
    bool found = false;
    const UbxStreamEnd end = ForEachUbxFrame(file, ignored, SniffLimit, [&](const UbxFrame& frame) {
        // found is overwritten on every frame, and returning false stops the pass at the first
        // solution frame, so a pass that runs out without one leaves it false.
        found = IsUbxSolution(frame.Class, frame.Id);
        return !found;
    });
    return end != UbxStreamEnd::Failed && found;
}

LoadResult ReadUbxLog(std::string_view path, const ReadOptions& options, ReadObserver& observer,
                      FixStore& store) {
    LoadResult result = StartLoadResult(path, options);
    LoadedLog& log = result.Log;
    LogBlockFile file;
    if (!file.Open(log.LogFileName)) {
        result.Outcome = LoadOutcome::CannotOpen;
        return result;
    }
    observer.StageBegun(ReadStage::Reading);
    // An empty LeapSecond setting takes the GPS-UTC offset at each fix's date.
    const std::optional<int> leapSecond =
        options.Options != nullptr ? ExplicitLeapSecond(*options.Options) : std::nullopt;
    const bool ellipsoid = options.Options != nullptr && EllipsoidHeights(*options.Options);
    log.Heights = ellipsoid ? HeightReference::Ellipsoid : HeightReference::MeanSeaLevel;
    try {
        store.Replace();
        result.StoreReplaced = true;
        // NAV-PVT alone is 100 bytes an epoch; most logs hold more frames.
        const auto expected = static_cast<std::size_t>(file.Size() / 100 + 16);
        // A 1,000,000-byte file reserves 10,016 records and claims.
        store.Reserve(expected);
        FixClaims& claims = store.Claims();
        claims.Reserve(expected);
        UbxEpochAssembler epochs;
        bool highPrecision = false;
        bool stopped = false;
        // count is a reference, so the result's record count grows as records are stored.
        std::int64_t& count = result.Records;
        auto storeEpoch = [&](const UbxEpoch& epoch) {
            FixRecord record;
            FixClaim claim;
            // An epoch without a position, fix or time is counted and skipped; the pass goes on.
            if (UbxEpochFix(epoch, leapSecond, ellipsoid, record, claim) != UbxFixOutcome::Stored) {
                ++result.Skipped;
                ++result.Diagnostics.EpochsWithoutFix;
                return true;
            }
            WidenRange(result.Range, record.Time, count == 0);
            result.RangeFound = true;
            log.LastFixTime = record.Time;
            highPrecision = highPrecision || epoch.HighPrecision;
            store.Append(record);
            // Records are appended in order, so index count is the position of the record just
            // stored.
            claims.Set(static_cast<std::size_t>(count), claim);
            ++count;
            if (count % ProgressInterval == 0 && !observer.Progress(file.BytesRead(), file.Size()))
                return false;
            return true;
        };
        const UbxStreamEnd end =
            ForEachUbxFrame(file, result.Diagnostics, 0, [&](const UbxFrame& frame) {
                if (epochs.Add(frame) && !storeEpoch(epochs.Finished())) {
                    stopped = true;
                    return false;
                }
                return true;
            });
        // The last epoch has no later frame to close it, so it is flushed, but only after a
        // complete pass.
        if (end == UbxStreamEnd::End && epochs.Flush() && !storeEpoch(epochs.Finished()))
            stopped = true;
        if (stopped || end != UbxStreamEnd::End) {
            store.Clear();
            result.Records = 0;
            result.Outcome = stopped ? LoadOutcome::Aborted : LoadOutcome::Failed;
            return result;
        }
        if (count > 0) claims.Source = ClaimSource::Ubx;
        // Any stored high-precision epoch gives the whole log 9 position and 4 height decimals;
        // otherwise 7 and 3.
        log.LogPosDecimals = highPrecision ? 9 : 7;
        log.LogAltDecimals = highPrecision ? 4 : 3;
        result.BytesRead = file.BytesRead();
        result.FileSize = file.Size();
        result.Outcome = count > 0 ? LoadOutcome::Loaded : LoadOutcome::NoData;
        return result;
    } catch (...) {
        store.Clear();
        result.Records = 0;
        result.Outcome = LoadOutcome::Failed;
        return result;
    }
}

} // namespace fixtally
