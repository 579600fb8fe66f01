/*
 * Reduces the accuracy claims a store holds for its fixes to counts and two medians.
 * SummariseClaims walks the claims in step with the store's records, only as far as both reach. It
 * collects one horizontal figure per claim through HorizontalSigma and one vertical figure from
 * SigmaUp, skipping NaN values, and counts the claims that carry both velocity components. The
 * local Median then reduces each list, and it reorders that vector in place.
 */
#include "stats/ClaimSummary.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace fixtally {

namespace {

// Takes the vector by reference because nth_element reorders it. For an even size the lower middle
// value is the largest element left of the middle. Example {4,1,3,2}: middle 2, upper 3, lower max
// of {1,2} = 2, result 2.5. Empty input gives NaN.
double Median(std::vector<double>& values) {
    if (values.empty()) return NaN;
    const std::size_t middle = values.size() / 2;
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(middle),
                     values.end());
    const double upper = values[middle];
    if (values.size() % 2 == 1) return upper;
    const double lower =
        *std::max_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(middle));
    return (lower + upper) / 2;
}

} // namespace

double HorizontalSigma(const FixClaim& claim) {
    // Uses the north and east components combined only when both are present; otherwise it returns
    // SigmaHorizontal, which may itself be NaN.
    if (!std::isnan(claim.SigmaNorth) && !std::isnan(claim.SigmaEast))
        return std::hypot(claim.SigmaNorth, claim.SigmaEast);
    return claim.SigmaHorizontal;
}

ClaimSummary SummariseClaims(const FixStore& store) {
    ClaimSummary summary;
    const FixClaims& claims = store.Claims();
    summary.Source = claims.Source;
    std::vector<double> horizontal, vertical;
    // Stops at the shorter of the claim list and the record count, so extra claims beyond the
    // stored fixes are ignored.
    for (std::size_t i = 0; i < claims.Count() && i < store.Count(); ++i) {
        const FixClaim c = claims.At(i);
        const double h = HorizontalSigma(c);
        if (!std::isnan(h)) horizontal.push_back(h);
        if (!std::isnan(c.SigmaUp)) vertical.push_back(c.SigmaUp);
        if (!std::isnan(c.VelocityNorth) && !std::isnan(c.VelocityEast))
            ++summary.FixesWithVelocity;
    }
    summary.FixesWithHorizontalSigma = static_cast<std::int64_t>(horizontal.size());
    summary.FixesWithVerticalSigma = static_cast<std::int64_t>(vertical.size());
    summary.MedianHorizontalSigma = Median(horizontal);
    summary.MedianVerticalSigma = Median(vertical);
    return summary;
}

} // namespace fixtally
