/*
 * Gathers u-blox NAV frames that share a time of week into one epoch, then turns a finished epoch
 * into a FixRecord and a FixClaim. UbxEpochAssembler::Add keeps an open epoch in current_ and
 * moves it to finished_ when a frame with another time of week arrives. Take merges each frame
 * into the open epoch. Position and fix status come from the highest-ranked frame: HPPOSLLH 4, PVT
 * 3, SOL 2, POSLLH and STATUS 1. UbxEpochFix then picks the position, fix quality, leap seconds
 * and time from whatever the epoch gathered.
 */
#include "input/ubx/UbxEpoch.h"

#include "convert/GpsUtcOffset.h"

#include "convert/DatePattern.h"

#include <GeographicLib/Geocentric.hpp>
#include <cmath>

namespace fixtally {

namespace {

// 1 m/s is 3600 m per hour, which is 3600/1852 ≈ 1.944 knots.
constexpr double MetresPerSecondToKnots = 3600.0 / 1852.0;
constexpr double GpsEpochDay = 29226; // 1980-01-06 as a day number
constexpr double SecondsPerDay = 86400;

// The NAV frames that start with a time of week in milliseconds and that Take decodes; every other
// frame is ignored by Add.
bool HasTow(std::uint8_t id) {
    switch (id) {
    case ubx::NavPosEcef:
    case ubx::NavPosLlh:
    case ubx::NavStatus:
    case ubx::NavDop:
    case ubx::NavSol:
    case ubx::NavPvt:
    case ubx::NavHpPosLlh:
    case ubx::NavTimeGps:
    case ubx::NavTimeUtc:
        return true;
    default:
        return false;
    }
}

// The smallest payload each frame needs for the fields read from it.
std::size_t NeededLength(std::uint8_t id) {
    switch (id) {
    case ubx::NavPosEcef:
        return 20;
    case ubx::NavPosLlh:
        return 28;
    case ubx::NavStatus:
        return 16;
    case ubx::NavDop:
        return 18;
    case ubx::NavSol:
        return 52;
    case ubx::NavPvt:
        return 84;
    case ubx::NavHpPosLlh:
        return 36;
    case ubx::NavTimeGps:
        return 16;
    case ubx::NavTimeUtc:
        return 20;
    default:
        return 0;
    }
}

// Returns 0 for an unreadable date or an out-of-range time; second 60 is allowed for a leap
// second. Example: 12:00:00 with nano 0 gives the date plus 0.5.
double CalendarDay(int year, int month, int day, int hour, int minute, int second,
                   std::int32_t nano) {
    const double date = DayNumberFromDate(year, month, day);
    if (std::isnan(date) || hour > 23 || minute > 59 || second > 60) return 0;
    const double seconds = hour * 3600.0 + minute * 60.0 + second + nano * 1e-9;
    return date + seconds / SecondsPerDay;
}

// A frame replaces the held position only if its rank is strictly higher, so of two frames with
// equal rank the first one wins. A NaN msl keeps the earlier mean sea level height.
void TakePosition(UbxEpoch& e, int rank, double lat, double lon, double height, double msl,
                  double hAcc, double vAcc) {
    if (rank <= e.PositionRank) return;
    e.PositionRank = rank;
    e.Latitude = lat;
    e.Longitude = lon;
    e.Height = height;
    if (!std::isnan(msl)) e.HeightMsl = msl;
    e.HorizontalAccuracy = hAcc;
    e.VerticalAccuracy = vAcc;
}

// Same rule as TakePosition: only a strictly higher rank replaces the held fix type and flags.
void TakeStatus(UbxEpoch& e, int rank, int fixType, bool ok, bool diff, int carrier) {
    if (rank <= e.StatusRank) return;
    e.StatusRank = rank;
    e.FixType = fixType;
    e.FixOk = ok;
    e.Differential = diff;
    e.CarrierSolution = carrier;
}

// DOP fields are unsigned 16-bit values in units of 0.01, so 150 gives 1.5.
double Dop(std::span<const std::uint8_t> p, std::size_t at) {
    return UbxU2(p, at) * 0.01;
}

} // namespace

// Returns true when this frame closed the previous epoch, which is then in finished_; this frame
// already belongs to the new one. The caller must call Flush at the end of the data, or the last
// epoch is never finished.
bool UbxEpochAssembler::Add(const UbxFrame& frame) {
    if (frame.Class != ubx::ClassNav || !HasTow(frame.Id)) return false;
    if (frame.Payload.size() < NeededLength(frame.Id)) return false;
    // HPPOSLLH has version and reserved bytes first, so its time of week sits at offset 4 instead
    // of 0.
    const std::uint32_t tow = UbxU4(frame.Payload, frame.Id == ubx::NavHpPosLlh ? 4 : 0);
    bool closed = false;
    // Flush must run before current_ is reset, otherwise the old epoch would be lost.
    if (current_.Open && current_.Tow != tow) closed = Flush();
    if (!current_.Open) {
        current_ = UbxEpoch{};
        current_.Open = true;
        current_.Tow = tow;
    }
    Take(frame);
    return closed;
}

bool UbxEpochAssembler::Flush() {
    if (!current_.Open) return false;
    finished_ = current_;
    current_.Open = false;
    return true;
}

void UbxEpochAssembler::Take(const UbxFrame& frame) {
    const auto p = frame.Payload;
    UbxEpoch& e = current_;
    switch (frame.Id) {
    case ubx::NavHpPosLlh: {
        // flags bit 0 (invalidLlh) of version 1 marks a position that is not valid.
        if ((UbxU1(p, 3) & 0x01) != 0) break;
        // Degrees are 1e-7 units plus a signed high-precision part in 1e-9, so 123456789 and 5
        // give 12.345678905. Heights are millimetres plus 0.1 mm steps, and accuracies are in 0.1
        // mm.
        const double lon = UbxI4(p, 8) * 1e-7 + UbxI1(p, 24) * 1e-9;
        const double lat = UbxI4(p, 12) * 1e-7 + UbxI1(p, 25) * 1e-9;
        const double height = UbxI4(p, 16) * 1e-3 + UbxI1(p, 26) * 1e-4;
        const double msl = UbxI4(p, 20) * 1e-3 + UbxI1(p, 27) * 1e-4;
        TakePosition(e, 4, lat, lon, height, msl, UbxU4(p, 28) * 1e-4, UbxU4(p, 32) * 1e-4);
        // True only if this frame's position was taken, because only HPPOSLLH uses rank 4.
        e.HighPrecision = e.PositionRank == 4;
        break;
    }
    case ubx::NavPvt: {
        const std::uint8_t valid = UbxU1(p, 11);
        e.TimeStated = true;
        // The calendar time is used only when the date bit (0) and the time bit (1) are both set.
        if ((valid & 0x03) == 0x03)
            e.PvtTime = CalendarDay(UbxU2(p, 4), UbxU1(p, 6), UbxU1(p, 7), UbxU1(p, 8), UbxU1(p, 9),
                                    UbxU1(p, 10), UbxI4(p, 16));
        if ((valid & 0x02) != 0) e.TowValid = true;
        const std::uint8_t flags = UbxU1(p, 21);
        // Flags bit 0 is the fix-OK flag and bit 1 is differential; bits 6–7 give the carrier
        // solution (1 float, 2 fixed).
        TakeStatus(e, 3, UbxU1(p, 20), (flags & 0x01) != 0, (flags & 0x02) != 0,
                   (flags >> 6) & 0x03);
        e.Satellites = UbxU1(p, 23);
        TakePosition(e, 3, UbxI4(p, 28) * 1e-7, UbxI4(p, 24) * 1e-7, UbxI4(p, 32) * 1e-3,
                     UbxI4(p, 36) * 1e-3, UbxU4(p, 40) * 1e-3, UbxU4(p, 44) * 1e-3);
        e.VelocityNorth = UbxI4(p, 48) * 1e-3;
        e.VelocityEast = UbxI4(p, 52) * 1e-3;
        e.VelocityDown = UbxI4(p, 56) * 1e-3;
        e.GroundSpeed = UbxI4(p, 60) * 1e-3;
        e.Pdop = Dop(p, 76);
        break;
    }
    case ubx::NavSol: {
        const std::uint8_t flags = UbxU1(p, 11);
        e.TimeStated = true;
        if ((flags & 0x08) != 0) e.TowValid = true;
        // Bit 2 (week valid) and bit 3 (time of week valid) must both be set before the week is
        // kept.
        if ((flags & 0x0C) == 0x0C) e.Week = UbxI2(p, 8);
        TakeStatus(e, 2, UbxU1(p, 10), (flags & 0x01) != 0, (flags & 0x02) != 0, 0);
        // SOL's satellite count is used only when no count is held yet, or when SOL's own status
        // was taken, meaning no PVT came before it.
        if (e.Satellites < 0 || e.StatusRank == 2) e.Satellites = UbxU1(p, 47);
        // PVT's PDOP takes precedence; SOL's PDOP fills in only if none is held.
        if (std::isnan(e.Pdop)) e.Pdop = Dop(p, 44);
        // ECEF coordinates come in centimetres.
        e.SolEcef[0] = UbxI4(p, 12) * 0.01;
        e.SolEcef[1] = UbxI4(p, 16) * 0.01;
        e.SolEcef[2] = UbxI4(p, 20) * 0.01;
        e.HaveSolEcef = true;
        break;
    }
    case ubx::NavPosEcef: {
        e.SolEcef[0] = UbxI4(p, 4) * 0.01;
        e.SolEcef[1] = UbxI4(p, 8) * 0.01;
        e.SolEcef[2] = UbxI4(p, 12) * 0.01;
        e.HaveSolEcef = true;
        break;
    }
    case ubx::NavPosLlh:
        TakePosition(e, 1, UbxI4(p, 8) * 1e-7, UbxI4(p, 4) * 1e-7, UbxI4(p, 12) * 1e-3,
                     UbxI4(p, 16) * 1e-3, UbxU4(p, 20) * 1e-3, UbxU4(p, 24) * 1e-3);
        // A richer source keeps its position; the mean sea level height is the same.
        if (std::isnan(e.HeightMsl)) e.HeightMsl = UbxI4(p, 16) * 1e-3;
        break;
    case ubx::NavStatus: {
        const std::uint8_t flags = UbxU1(p, 5);
        e.TimeStated = true;
        if ((flags & 0x08) != 0) e.TowValid = true;
        TakeStatus(e, 1, UbxU1(p, 4), (flags & 0x01) != 0, (flags & 0x02) != 0, 0);
        break;
    }
    case ubx::NavDop:
        e.Hdop = Dop(p, 12);
        e.Vdop = Dop(p, 10);
        // Kept apart from Pdop so that a PVT or SOL value takes precedence in UbxEpochFix.
        e.PdopOfDop = Dop(p, 6);
        break;
    case ubx::NavTimeUtc: {
        e.TimeStated = true;
        // Valid bit 2 marks the UTC time as valid.
        if ((UbxU1(p, 19) & 0x04) != 0)
            e.TimeUtc = CalendarDay(UbxU2(p, 12), UbxU1(p, 14), UbxU1(p, 15), UbxU1(p, 16),
                                    UbxU1(p, 17), UbxU1(p, 18), UbxI4(p, 8));
        break;
    }
    case ubx::NavTimeGps: {
        const std::uint8_t valid = UbxU1(p, 11);
        e.TimeStated = true;
        if ((valid & 0x01) != 0) e.TowValid = true;
        if ((valid & 0x03) == 0x03) e.Week = UbxI2(p, 8);
        if ((valid & 0x04) != 0) e.LeapSeconds = UbxI1(p, 10);
        break;
    }
    default:
        break;
    }
}

UbxFixOutcome UbxEpochFix(const UbxEpoch& e, std::optional<int> leapSecond, bool ellipsoidHeights,
                          FixRecord& record, FixClaim& claim) {
    record = FixRecord{};
    claim = FixClaim{};
    double lat = e.Latitude, lon = e.Longitude, height = e.Height;
    double hAcc = e.HorizontalAccuracy, vAcc = e.VerticalAccuracy;
    // The ECEF position is used only when no frame of rank 2 or higher gave a position. It carries
    // no accuracy, so the sigmas become NaN.
    if (e.PositionRank < 2 && e.HaveSolEcef) {
        // NAV-SOL and NAV-POSECEF give the position as earth-centred coordinates.
        GeographicLib::Geocentric::WGS84().Reverse(e.SolEcef[0], e.SolEcef[1], e.SolEcef[2], lat,
                                                   lon, height);
        hAcc = vAcc = NaN;
    }
    if (std::isnan(lat) || std::isnan(lon)) return UbxFixOutcome::NoPosition;

    char16_t quality = u' ';
    // With no status frame the fix is accepted and its quality stays a space.
    if (e.StatusRank > 0) {
        if (!e.FixOk) return UbxFixOutcome::NoFix;
        switch (e.FixType) {
        // Fix types 1 and 4 involve dead reckoning and get quality '6'. Types 2 and 3 get '4' for
        // a fixed carrier solution, '5' for a float solution, '2' for differential, and '1'
        // otherwise.
        case 1:
        case 4:
            quality = u'6';
            break;
        case 2:
        case 3:
            quality = e.CarrierSolution == 2   ? u'4'
                      : e.CarrierSolution == 1 ? u'5'
                      : e.Differential         ? u'2'
                                               : u'1';
            break;
        default:
            return UbxFixOutcome::NoFix; // no fix, or time only
        }
    }

    // Without a week the date is unknown: the table gives today's offset.
    const double gpsDay =
        e.Week >= 0 ? GpsEpochDay + e.Week * 7.0 + e.Tow / 1000.0 / SecondsPerDay : 0;
    // Leap seconds are taken from the frame first, then from the caller, then from the table.
    const int leap = e.LeapSeconds >= 0 ? e.LeapSeconds
                     : leapSecond       ? *leapSecond
                                        : GpsUtcOffsetAt(gpsDay);
    const double towSeconds = e.Tow / 1000.0;
    double time = 0;
    // The time sources are tried in order: PVT calendar time, NAV-TIMEUTC, week plus time of week,
    // and finally the time of day alone. Example: week 2000, time of week 0 and leap 18 give 29226
    // + 14000 − 18/86400.
    if (e.PvtTime > 0)
        time = e.PvtTime;
    else if (e.TimeUtc > 0)
        time = e.TimeUtc;
    else if (e.Week >= 0)
        time = GpsEpochDay + e.Week * 7.0 + (towSeconds - leap) / SecondsPerDay;
    else if (e.TowValid || !e.TimeStated) {
        // Only the time of week: the time of day, as a log without dates gives it.
        double seconds = std::fmod(towSeconds - leap, SecondsPerDay);
        if (seconds < 0) seconds += SecondsPerDay;
        time = seconds / SecondsPerDay;
    }
    // This rejects NaN and also a time of exactly 0, so a time-of-day epoch at midnight is
    // dropped.
    if (!(time > 0)) return UbxFixOutcome::NoTime;

    record.Time = time;
    record.Latitude = lat;
    record.Longitude = lon;
    record.Altitude = ellipsoidHeights ? height : e.HeightMsl;
    record.Hdop = e.Hdop;
    record.Vdop = e.Vdop;
    record.Pdop = !std::isnan(e.Pdop) ? e.Pdop : e.PdopOfDop;
    record.Speed = e.GroundSpeed * MetresPerSecondToKnots;
    record.SatsUsed =
        e.Satellites >= 0 && e.Satellites < 255 ? static_cast<std::uint8_t>(e.Satellites) : 255;
    record.FixQuality = quality;
    record.DgpsFlag = e.Differential ? 1 : 0;

    claim.SigmaHorizontal = hAcc;
    claim.SigmaUp = vAcc;
    claim.VelocityNorth = e.VelocityNorth;
    claim.VelocityEast = e.VelocityEast;
    // The frame reports velocity down, so it is negated to give velocity up.
    claim.VelocityUp = -e.VelocityDown;
    claim.EllipsoidHeight = height;
    return UbxFixOutcome::Stored;
}

} // namespace fixtally
