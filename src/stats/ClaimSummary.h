#pragma once

#include "fixdata/FixStore.h"

#include <cstdint>

namespace fixtally {

// What the receiver claims of its fixes over a whole log, in one figure each.
struct ClaimSummary {
    ClaimSource Source = ClaimSource::None;
    std::int64_t FixesWithHorizontalSigma = 0;
    std::int64_t FixesWithVerticalSigma = 0;
    std::int64_t FixesWithVelocity = 0;
    double MedianHorizontalSigma = NaN; // metres: sqrt(sigmaN^2 + sigmaE^2), or the UBX hAcc
    double MedianVerticalSigma = NaN;
};

// The horizontal 1-sigma figure of one claim; NaN when it has none.
double HorizontalSigma(const FixClaim& claim);

[[nodiscard]] ClaimSummary SummariseClaims(const FixStore& store);

} // namespace fixtally
