#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

namespace fixtally {

// A u-blox UBX frame: sync B5 62, class, id, a little-endian payload length, the
// payload and a two-byte Fletcher checksum over class, id, length and payload.
inline constexpr std::size_t UbxHeaderSize = 6;
inline constexpr std::size_t UbxFrameOverhead = 8; // header and checksum

struct UbxFrame {
    std::uint8_t Class = 0;
    std::uint8_t Id = 0;
    std::span<const std::uint8_t> Payload;
};

// The message classes and ids the reader takes its fixes from.
namespace ubx {
inline constexpr std::uint8_t ClassNav = 0x01;
inline constexpr std::uint8_t NavPosEcef = 0x01, NavPosLlh = 0x02, NavStatus = 0x03, NavDop = 0x04,
                              NavSol = 0x06, NavPvt = 0x07, NavHpPosLlh = 0x14, NavTimeGps = 0x20,
                              NavTimeUtc = 0x21;
} // namespace ubx

// True for the frames that carry a position solution.
constexpr bool IsUbxSolution(std::uint8_t cls, std::uint8_t id) {
    return cls == ubx::ClassNav && (id == ubx::NavPvt || id == ubx::NavHpPosLlh ||
                                    id == ubx::NavSol || id == ubx::NavPosLlh);
}

// How the scan for the next frame in a buffer ended.
enum class UbxScanResult {
    Frame,       // a frame with a good checksum
    BadChecksum, // a frame whose checksum does not match: skipped
    NeedMore,    // the buffer ends inside a frame (or its sync bytes) at the returned offset
    End,         // no further sync bytes in the buffer
};

struct UbxScan {
    UbxScanResult Result = UbxScanResult::End;
    std::size_t FrameStart = 0; // offset of the sync bytes (Frame, BadChecksum, NeedMore)
    std::size_t Next = 0;       // where the scan goes on
    UbxFrame Frame;
};

// Finds the next UBX frame in data from offset from. A frame with a bad checksum is
// reported and stepped over by its sync bytes only, so that a frame inside it is found.
[[nodiscard]] UbxScan ScanUbxFrame(std::span<const std::uint8_t> data, std::size_t from);

// Little-endian fields of a payload; a field past its end reads as 0.
inline std::uint32_t UbxU4(std::span<const std::uint8_t> p, std::size_t at) {
    if (at + 4 > p.size()) return 0;
    std::uint32_t v;
    std::memcpy(&v, p.data() + at, 4);
    return v;
}
inline std::int32_t UbxI4(std::span<const std::uint8_t> p, std::size_t at) {
    return static_cast<std::int32_t>(UbxU4(p, at));
}
inline std::uint16_t UbxU2(std::span<const std::uint8_t> p, std::size_t at) {
    if (at + 2 > p.size()) return 0;
    return static_cast<std::uint16_t>(p[at] | (p[at + 1] << 8));
}
inline std::int16_t UbxI2(std::span<const std::uint8_t> p, std::size_t at) {
    return static_cast<std::int16_t>(UbxU2(p, at));
}
inline std::uint8_t UbxU1(std::span<const std::uint8_t> p, std::size_t at) {
    return at < p.size() ? p[at] : 0;
}
inline std::int8_t UbxI1(std::span<const std::uint8_t> p, std::size_t at) {
    return static_cast<std::int8_t>(UbxU1(p, at));
}

} // namespace fixtally
