#pragma once

#include "input/LoadResult.h"

#include <string_view>

namespace fixtally {

// Reads a u-blox UBX log (NMEA text between the frames is passed over) into the store:
// one record per epoch with a position and a time, the receiver's accuracy and velocity
// in the store's claims.
[[nodiscard]] LoadResult ReadUbxLog(std::string_view path, const ReadOptions& options,
                                    ReadObserver& observer, FixStore& store);

// True when the first 4 MiB of the file hold a UBX navigation solution (NAV-PVT,
// NAV-HPPOSLLH, NAV-SOL or NAV-POSLLH) with a good checksum.
[[nodiscard]] bool HoldsUbxSolution(std::string_view path);

} // namespace fixtally
