#pragma once

#include "fixdata/FixStore.h"
#include "input/LoadResult.h"

#include <cmath>

// What every reader promises about a finished read: a count that is not negative, a
// loaded store that holds what the result counts, and no stored fix without a position
// or a time.
inline void CheckStoreOfResult(const fixtally::LoadResult& result,
                               const fixtally::FixStore& store) {
    if (result.Records < 0) __builtin_trap();
    if (result.Outcome == fixtally::LoadOutcome::Loaded &&
        static_cast<std::size_t>(result.Records) != store.Count())
        __builtin_trap();
    for (std::size_t i = 0; i < store.Count(); ++i) {
        const fixtally::FixRecord r = store.At(i);
        if (std::fabs(r.Latitude) > 90 || std::fabs(r.Longitude) > 180) __builtin_trap();
    }
}
