#pragma once

#include <optional>

#include "fixdata/FixClaims.h"
#include "fixdata/FixRecord.h"
#include "input/ubx/UbxFrame.h"

#include <cstdint>

namespace fixtally {

// The navigation frames of one receiver epoch (one iTOW), gathered richest source first.
struct UbxEpoch {
    bool Open = false;
    std::uint32_t Tow = 0; // ms of the GPS week

    // Position: 4 NAV-HPPOSLLH, 3 NAV-PVT, 2 NAV-SOL/NAV-POSECEF, 1 NAV-POSLLH, 0 none.
    int PositionRank = 0;
    double Latitude = NaN, Longitude = NaN, Height = NaN, HeightMsl = NaN;
    double HorizontalAccuracy = NaN, VerticalAccuracy = NaN; // metres
    bool HighPrecision = false;

    // Fix state: 3 NAV-PVT, 2 NAV-SOL, 1 NAV-STATUS, 0 none.
    int StatusRank = 0;
    int FixType = 0;
    bool FixOk = false, Differential = false;
    int CarrierSolution = 0;

    int Satellites = -1;
    double Hdop = NaN, Vdop = NaN, Pdop = NaN, PdopOfDop = NaN;
    double GroundSpeed = NaN; // m/s
    double VelocityNorth = NaN, VelocityEast = NaN, VelocityDown = NaN;

    // Time sources.
    double PvtTime = 0;      // day number from NAV-PVT's valid date and time
    double TimeUtc = 0;      // day number from a valid NAV-TIMEUTC
    int Week = -1;           // GPS week from NAV-TIMEGPS or NAV-SOL
    int LeapSeconds = -1;    // from a NAV-TIMEGPS with a valid leap second count
    bool TimeStated = false; // a frame told whether its time is valid
    bool TowValid = false;
    double SolEcef[3] = {NaN, NaN, NaN}; // NAV-SOL position, metres
    bool HaveSolEcef = false;
};

// Gathers the frames into epochs.
class UbxEpochAssembler {
public:
    // Takes a frame. True when it closed the epoch before it: Finished() then holds that one.
    bool Add(const UbxFrame& frame);
    // Closes the epoch being gathered; true when there was one.
    bool Flush();
    const UbxEpoch& Finished() const { return finished_; }

private:
    void Take(const UbxFrame& frame);
    UbxEpoch current_;
    UbxEpoch finished_;
};

// The fix of an epoch.
enum class UbxFixOutcome { Stored, NoPosition, NoFix, NoTime };

// Turns an epoch into its record and the receiver's claims. leapSecond is what the
// settings say when the log does not.
[[nodiscard]] UbxFixOutcome UbxEpochFix(const UbxEpoch& epoch, std::optional<int> leapSecond,
                                        bool ellipsoidHeights, FixRecord& record, FixClaim& claim);

} // namespace fixtally
