#pragma once

#include "settings/Settings.h"

#include <optional>

namespace fixtally {

// The LeapSecond setting when it holds a number (decimal or "0x" hexadecimal); nothing
// when it is empty or does not read, and GPS times then take the GPS-UTC offset in force
// at their date.
std::optional<int> ExplicitLeapSecond(const Settings& settings);

// Whether HeightRef asks for ellipsoidal heights ("ellipsoid", any case); anything else
// is the default, heights above mean sea level.
bool EllipsoidHeights(const Settings& settings);

} // namespace fixtally
