#pragma once

namespace fixtally {

// Seconds by which GPS time runs ahead of UTC at a GPS time (a day number): 0 from the
// start of GPS time in 1980 to the leap second of 1981-06-30, 18 since 2017-01-01. A time
// of day without a date (below 1) gets today's offset.
int GpsUtcOffsetAt(double gpsTime);

} // namespace fixtally
