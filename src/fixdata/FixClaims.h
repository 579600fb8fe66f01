#pragma once

#include "fixdata/FixRecord.h"

#include <cstddef>
#include <vector>

namespace fixtally {

// What the receiver itself says of one fix: its own error estimates and velocity.
// Absent figures are NaN.
struct FixClaim {
    double SigmaNorth = NaN;         // 1-sigma error north, metres
    double SigmaEast = NaN;          // 1-sigma error east, metres
    double SigmaUp = NaN;            // 1-sigma error up, metres
    double SigmaHorizontal = NaN;    // a horizontal figure without an axis split (UBX hAcc)
    double CorrelationNE = NaN;      // RTKLIB sdne: signed square root of the north-east covariance
    double EllipseMajor = NaN;       // GST error ellipse: semi-major axis, metres
    double EllipseMinor = NaN;       // semi-minor axis, metres
    double EllipseOrientation = NaN; // degrees from true north
    double ResidualRms = NaN;        // GST RMS of the range residuals
    double VelocityNorth = NaN;      // metres per second
    double VelocityEast = NaN;
    double VelocityUp = NaN;
    double EllipsoidHeight = NaN; // height above the ellipsoid where the log gives it apart
};

// Where a log's claims come from.
enum class ClaimSource { None, Gst, Ubx, Rtklib };

// The claims of a loaded log beside its FixStore, aligned by record index. It holds
// nothing, and costs nothing, for a log without claims.
class FixClaims {
public:
    void Clear() {
        claims_.clear();
        Source = ClaimSource::None;
    }
    // Sets the claim of record index; records before it without a claim get an absent one.
    void Set(std::size_t index, const FixClaim& claim) {
        if (index == claims_.size()) {
            claims_.push_back(claim);
            return;
        }
        if (claims_.size() < index) claims_.resize(index);
        if (index == claims_.size())
            claims_.push_back(claim);
        else
            claims_[index] = claim;
    }
    // Room for this many claims, as a hint (see FixStore::Reserve).
    void Reserve(std::size_t count) {
        try {
            claims_.reserve(count);
        } catch (...) {
            // Left to the growth of Set.
        }
    }
    // Makes the side store as long as the store of count records (after the last Set).
    void Extend(std::size_t count) {
        if (!claims_.empty() && claims_.size() < count) claims_.resize(count);
    }
    bool Empty() const { return claims_.empty(); }
    std::size_t Count() const { return claims_.size(); }
    // The claim of a record; an absent one for a record past the end.
    FixClaim At(std::size_t index) const {
        return index < claims_.size() ? claims_[index] : FixClaim{};
    }
    ClaimSource Source = ClaimSource::None;

private:
    std::vector<FixClaim> claims_;
};

} // namespace fixtally
