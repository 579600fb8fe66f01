#pragma once

#include "fixdata/FixStore.h"
#include "stats/FixFilter.h"

namespace fixtally {

// Whether the accepted fixes of a log look like a receiver that moved rather than one
// that stood on a point. Two signs count, each enough on its own:
// - speed: the log gives a speed for at least half of the accepted fixes, and more than
//   half of those speeds are above MovingSpeed;
// - drift: the log is cut into Stretches runs of consecutive records; the largest
//   distance between the average positions of two runs (of at least 3 accepted fixes
//   each) is more than MovingDrift metres and more than DriftToScatter times the scatter
//   of the fixes around the average of their own run. A standing receiver's average
//   wanders by metres over a log, not by tens of metres, and its wander is of the order
//   of its scatter; a moving one's runs lie apart by far more than they scatter.
struct MotionCheck {
    static constexpr int Stretches = 10;
    static constexpr double MovingSpeed = 1.0;    // metres per second
    static constexpr double MovingDrift = 30.0;   // metres
    static constexpr double DriftToScatter = 5.0; // drift over within-run scatter

    bool Moved = false;
    bool BySpeed = false;
    bool ByDrift = false;
    double Drift = 0;   // metres between the two run averages furthest apart
    double Scatter = 0; // RMS horizontal distance of the fixes from their run's average
    long long Accepted = 0, WithSpeed = 0, Fast = 0;
};

[[nodiscard]] MotionCheck CheckMotion(const FixStore& store, const FixFilter& filter);

} // namespace fixtally
