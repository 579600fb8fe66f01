/*
 * Scans a byte buffer for the next UBX frame. It finds a B5 62 sync pair with memchr and checks
 * that the header, payload and two checksum bytes all lie inside the buffer. It then compares the
 * Fletcher checksum and returns the frame, whose payload is a view into the caller's buffer. Next
 * tells the caller where to resume: past a good frame, past the sync pair of a bad one, or at the
 * sync bytes when more data is needed.
 */
#include "input/ubx/UbxFrame.h"

namespace fixtally {

UbxScan ScanUbxFrame(std::span<const std::uint8_t> data, std::size_t from) {
    UbxScan scan;
    const std::size_t size = data.size();
    std::size_t at = from;
    for (;;) {
        const auto* begin = data.data() + at;
        const auto* sync = static_cast<const std::uint8_t*>(
            at < size ? std::memchr(begin, 0xB5, size - at) : nullptr);
        if (sync == nullptr) {
            scan.Result = UbxScanResult::End;
            scan.Next = size;
            return scan;
        }
        at = static_cast<std::size_t>(sync - data.data());
        if (at + 1 >= size) break; // a B5 as the last byte may begin a frame
        if (data[at + 1] != 0x62) {
            ++at;
            continue;
        }
        if (at + UbxHeaderSize > size) break;
        // The payload length is a little-endian u16 at offsets 4 and 5, so at most 65535; bytes
        // 0x64 0x00 give 100, and the whole frame then spans 108 bytes.
        const std::size_t length = data[at + 4] | (data[at + 5] << 8);
        if (at + UbxFrameOverhead + length > size) break;
        std::uint8_t a = 0, b = 0;
        // Both running sums start at the class byte and wrap modulo 256.
        for (std::size_t i = at + 2; i < at + UbxHeaderSize + length; ++i) {
            a = static_cast<std::uint8_t>(a + data[i]);
            b = static_cast<std::uint8_t>(b + a);
        }
        scan.FrameStart = at;
        const std::size_t check = at + UbxHeaderSize + length;
        if (data[check] != a || data[check + 1] != b) {
            scan.Result = UbxScanResult::BadChecksum;
            scan.Next = at + 2;
            return scan;
        }
        scan.Result = UbxScanResult::Frame;
        scan.Frame.Class = data[at + 2];
        scan.Frame.Id = data[at + 3];
        scan.Frame.Payload = data.subspan(at + UbxHeaderSize, length);
        scan.Next = check + 2;
        return scan;
    }
    // Reached only by a break: the candidate runs past the buffer's end, so Next stays on the sync
    // bytes and the caller keeps them for the next block.
    scan.Result = UbxScanResult::NeedMore;
    scan.FrameStart = at;
    scan.Next = at;
    return scan;
}

} // namespace fixtally
