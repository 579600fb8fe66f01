/*
 * Decides whether a log's accepted fixes moved, from speed and from drift. CheckMotion makes one
 * pass over the raw records: it decodes each record and skips those the filter refuses. For the
 * rest it counts speeds and projects the position to local metres around the first accepted fix,
 * then adds it to one of Stretches runs chosen by the record's index. Afterwards it derives the
 * within-run scatter and the largest distance between run averages, and sets the flags from them.
 */
#include "stats/MotionCheck.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace fixtally {

namespace {

// Knots to metres per second: 1852 metres per nautical mile over 3600 seconds.
constexpr double MetresPerKnot = 1852.0 / 3600.0;
// Length of one degree of arc on a sphere of the equatorial radius, about 111.3 km.
constexpr double MetresPerDegree = 6378137.0 * 3.141592653589793 / 180.0;

// Running sums give each run's mean and variance without keeping its positions.
struct Run {
    long long Count = 0;
    double X = 0, Y = 0, XX = 0, YY = 0;
};

} // namespace

MotionCheck CheckMotion(const FixStore& store, const FixFilter& filter) {
    MotionCheck check;
    const std::size_t records = store.Count();
    const std::byte* data = store.Data();
    std::array<Run, MotionCheck::Stretches> runs{};
    double originLat = 0, originLon = 0, east = 1;
    for (std::size_t i = 0; i < records; ++i) {
        const FixRecord fix = DecodeFixRecord(data + i * FixRecordSize);
        if (!filter.Accepts(fix)) continue;
        // The first accepted fix fixes the origin. Its latitude's cosine scales longitude degrees
        // to east metres for the whole log.
        if (check.Accepted++ == 0) {
            originLat = fix.Latitude;
            originLon = fix.Longitude;
            east = std::cos(originLat * 3.141592653589793 / 180.0);
        }
        if (!std::isnan(fix.Speed)) {
            ++check.WithSpeed;
            if (fix.Speed * MetresPerKnot > MotionCheck::MovingSpeed) ++check.Fast;
        }
        // Local metres from the first fix: plenty for telling tens of metres from a few.
        double dLon = fix.Longitude - originLon;
        // Wraps across the antimeridian: origin 179.9 and a fix at -179.9 give -359.8, which
        // becomes +0.2.
        if (dLon > 180) dLon -= 360;
        if (dLon < -180) dLon += 360;
        const double x = dLon * east * MetresPerDegree;
        const double y = (fix.Latitude - originLat) * MetresPerDegree;
        // The run is chosen by record index, not by accepted count. With 1000 records, record 250
        // goes to run 2 (250*10/1000). Refused records leave gaps, so runs can hold different
        // counts.
        Run& run = runs[i * MotionCheck::Stretches / records];
        ++run.Count;
        run.X += x;
        run.Y += y;
        run.XX += x * x;
        run.YY += y * y;
    }
    // Example: 100 accepted, 60 with speed and 31 of those fast: 120 >= 100, 60 > 0 and 62 > 60,
    // so the flag is true.
    check.BySpeed = check.WithSpeed * 2 >= check.Accepted && check.WithSpeed > 0 &&
                    check.Fast * 2 > check.WithSpeed;

    double squares = 0;
    long long counted = 0;
    for (const Run& run : runs) {
        // Runs with fewer than 3 fixes count neither for scatter nor for drift.
        if (run.Count < 3) continue;
        const double n = static_cast<double>(run.Count);
        // Sum of squared deviations per axis is XX - X*X/n, for x and y added.
        squares += run.XX - run.X * run.X / n + run.YY - run.Y * run.Y / n;
        counted += run.Count;
    }
    // Clamping at zero guards against a slightly negative total from rounding.
    if (counted > 0)
        check.Scatter = std::sqrt(std::max(0.0, squares) / static_cast<double>(counted));
    for (std::size_t a = 0; a < runs.size(); ++a) {
        if (runs[a].Count < 3) continue;
        for (std::size_t b = a + 1; b < runs.size(); ++b) {
            if (runs[b].Count < 3) continue;
            const double dx = runs[a].X / runs[a].Count - runs[b].X / runs[b].Count;
            const double dy = runs[a].Y / runs[a].Count - runs[b].Y / runs[b].Count;
            check.Drift = std::max(check.Drift, std::hypot(dx, dy));
        }
    }
    // Example: drift 40 m and scatter 5 m give 40 > 30 and 40 > 25, so the flag is true.
    check.ByDrift = check.Drift > MotionCheck::MovingDrift &&
                    check.Drift > MotionCheck::DriftToScatter * check.Scatter;
    check.Moved = check.BySpeed || check.ByDrift;
    return check;
}

} // namespace fixtally
