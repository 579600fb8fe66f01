/*
 * Builds the bytes of u-blox UBX frames for the reader tests. UbxPayload is a zero-filled buffer
 * written little-endian at given offsets through chainable calls. Each message builder fills a
 * payload at fixed offsets and hands it to UbxFrameBytes, which adds the sync pair, class, id,
 * length and checksum. Offsets a builder leaves unwritten stay zero. PvtFields holds the values
 * NavPvt writes, and a test changes them one field at a time.
 */
#pragma once

// Builds u-blox UBX frames for the reader tests.

#include <cstdint>
#include <initializer_list>
#include <string>

namespace fixtally::testing {

class UbxPayload {
public:
    explicit UbxPayload(std::size_t size) : bytes_(size, '\0') {}
    // Keeps only the low byte of v, so a negative value cast to unsigned leaves its low byte.
    UbxPayload& U1(std::size_t at, unsigned v) {
        bytes_[at] = static_cast<char>(v & 0xFF);
        return *this;
    }
    // Little-endian: U2(at, 0x1234) writes 0x34 and then 0x12.
    UbxPayload& U2(std::size_t at, unsigned v) { return U1(at, v).U1(at + 1, v >> 8); }
    // Signed values are taken modulo 2^32, so -200 is written as 0xFFFFFF38, the bytes a signed
    // 32-bit reader sees as -200.
    UbxPayload& U4(std::size_t at, std::int64_t v) {
        const auto u = static_cast<std::uint32_t>(v);
        return U2(at, u & 0xFFFF).U2(at + 2, u >> 16);
    }
    const std::string& Bytes() const { return bytes_; }

private:
    std::string bytes_;
};

// The length is two little-endian bytes, so a payload of up to 65535 bytes fits. The checksum is
// the 8-bit Fletcher pair over everything after the sync pair: class, id, length and payload.
inline std::string UbxFrameBytes(unsigned cls, unsigned id, const std::string& payload) {
    std::string f = "\xB5\x62";
    f += static_cast<char>(cls);
    f += static_cast<char>(id);
    f += static_cast<char>(payload.size() & 0xFF);
    f += static_cast<char>(payload.size() >> 8);
    f += payload;
    std::uint8_t a = 0, b = 0;
    for (std::size_t i = 2; i < f.size(); ++i) {
        a = static_cast<std::uint8_t>(a + static_cast<std::uint8_t>(f[i]));
        b = static_cast<std::uint8_t>(b + a);
    }
    f += static_cast<char>(a);
    f += static_cast<char>(b);
    return f;
}

struct PvtFields {
    // 216000000 ms is 216000 s, 2.5 days into the week; the clock fields below, 11:59:42, are 18 s
    // behind 12:00:00, and 18 is the leap second count ReadBytes uses by default.
    std::uint32_t Tow = 216000000; // Wednesday 12:00 GPS
    int Year = 2024, Month = 3, Day = 6, Hour = 11, Minute = 59, Second = 42;
    unsigned Valid = 0x07;
    int Nano = 0;
    unsigned FixType = 3;
    unsigned Flags = 0x01;
    unsigned Sats = 12;
    double Latitude = 48.1234567, Longitude = 11.7654321;
    std::int64_t HeightMm = 560123, MslMm = 512345;
    std::int64_t HAccMm = 1234, VAccMm = 2345;
    std::int64_t VelN = 100, VelE = -200, VelD = 300, GSpeed = 224;
    // The tests read 156 back as a PDOP of 1.56.
    unsigned Pdop = 156;
};

inline std::string NavPvt(const PvtFields& f) {
    UbxPayload p(92);
    p.U4(0, f.Tow).U2(4, static_cast<unsigned>(f.Year)).U1(6, f.Month).U1(7, f.Day);
    p.U1(8, f.Hour).U1(9, f.Minute).U1(10, f.Second).U1(11, f.Valid).U4(16, f.Nano);
    p.U1(20, f.FixType).U1(21, f.Flags).U1(23, f.Sats);
    // Degrees become 1e-7 units rounded half away from zero: 48.1234567 * 1e7 + 0.5 truncates to
    // 481234567.
    p.U4(24, static_cast<std::int64_t>(f.Longitude * 1e7 + (f.Longitude < 0 ? -0.5 : 0.5)));
    p.U4(28, static_cast<std::int64_t>(f.Latitude * 1e7 + (f.Latitude < 0 ? -0.5 : 0.5)));
    p.U4(32, f.HeightMm).U4(36, f.MslMm).U4(40, f.HAccMm).U4(44, f.VAccMm);
    p.U4(48, f.VelN).U4(52, f.VelE).U4(56, f.VelD).U4(60, f.GSpeed).U2(76, f.Pdop);
    return UbxFrameBytes(0x01, 0x07, p.Bytes());
}

inline std::string NavDop(std::uint32_t tow, unsigned pdop, unsigned vdop, unsigned hdop) {
    UbxPayload p(18);
    // Offsets 4 and 8 get the fixed values 300 and 100; pdop, vdop and hdop go to offsets 6, 10
    // and 12.
    p.U4(0, tow).U2(4, 300).U2(6, pdop).U2(8, 100).U2(10, vdop).U2(12, hdop);
    return UbxFrameBytes(0x01, 0x04, p.Bytes());
}

inline std::string NavTimeGps(std::uint32_t tow, int week, int leap, unsigned valid) {
    UbxPayload p(16);
    p.U4(0, tow).U2(8, static_cast<unsigned>(week)).U1(10, static_cast<unsigned>(leap));
    p.U1(11, valid);
    return UbxFrameBytes(0x01, 0x20, p.Bytes());
}

inline std::string NavHpPosLlh(std::uint32_t tow, std::int64_t lat7, int latHp, std::int64_t lon7,
                               int lonHp, std::int64_t mslMm, std::int64_t hAcc01mm) {
    UbxPayload p(36);
    // The field at 16 gets a height 40000 mm above the mslMm written at 20.
    p.U4(4, tow).U4(8, lon7).U4(12, lat7).U4(16, mslMm + 40000).U4(20, mslMm);
    // Casting to unsigned and keeping the low byte writes -37 as 0xDB, which reads back as -37 as
    // a signed byte.
    p.U1(24, static_cast<unsigned>(lonHp)).U1(25, static_cast<unsigned>(latHp));
    p.U4(28, hAcc01mm).U4(32, hAcc01mm * 2);
    return UbxFrameBytes(0x01, 0x14, p.Bytes());
}

} // namespace fixtally::testing
