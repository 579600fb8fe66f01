#pragma once

#include "input/LoadResult.h"
#include "input/LogBlockFile.h"
#include "input/ubx/UbxFrame.h"

#include <cstring>
#include <memory>

namespace fixtally {

// How a pass over the frames of a file ended.
enum class UbxStreamEnd { End, Stopped, Failed };

// Reads the frames of an open file in blocks and hands each good frame to onFrame,
// which returns false to stop. Bad checksums, frames cut off by the end of the file and
// bytes outside frames are counted; the scan resynchronises on the next sync bytes.
// limit > 0 stops after that many bytes.
template <class OnFrame>
[[nodiscard]] UbxStreamEnd ForEachUbxFrame(LogBlockFile& file, ReadDiagnostics& diagnostics,
                                           std::int64_t limit, OnFrame&& onFrame) {
    // Room for the largest frame and a block behind it.
    constexpr std::size_t Block = 1 << 20;
    constexpr std::size_t Capacity = Block + UbxFrameOverhead + 65535;
    const std::unique_ptr<std::uint8_t[]> buffer(new std::uint8_t[Capacity]);
    std::size_t kept = 0;
    bool atEnd = false;
    while (!atEnd) {
        std::size_t got = 0;
        const BlockRead read = file.Read(buffer.get() + kept, Capacity - kept, got);
        if (read == BlockRead::Failed) return UbxStreamEnd::Failed;
        atEnd = read == BlockRead::End || (limit > 0 && file.BytesRead() >= limit);
        const std::size_t length = kept + got;
        const std::span<const std::uint8_t> data(buffer.get(), length);
        std::size_t at = 0;
        for (;;) {
            const UbxScan scan = ScanUbxFrame(data, at);
            if (scan.Result == UbxScanResult::End) {
                diagnostics.SkippedBytes += static_cast<std::int64_t>(length - at);
                at = length;
                break;
            }
            diagnostics.SkippedBytes += static_cast<std::int64_t>(scan.FrameStart - at);
            if (scan.Result == UbxScanResult::NeedMore) {
                if (!atEnd) {
                    at = scan.FrameStart;
                    break;
                }
                // A frame that runs past the end of the file: count it, look inside it.
                if (length - scan.FrameStart >= UbxHeaderSize) ++diagnostics.TruncatedFrames;
                diagnostics.SkippedBytes += 1;
                at = scan.FrameStart + 1;
                continue;
            }
            if (scan.Result == UbxScanResult::BadChecksum) {
                ++diagnostics.ChecksumFailures;
                diagnostics.SkippedBytes += static_cast<std::int64_t>(scan.Next - scan.FrameStart);
                at = scan.Next;
                continue;
            }
            at = scan.Next;
            if (!onFrame(scan.Frame)) return UbxStreamEnd::Stopped;
        }
        kept = length - at;
        if (kept > 0) std::memmove(buffer.get(), buffer.get() + at, kept);
    }
    return UbxStreamEnd::End;
}

} // namespace fixtally
