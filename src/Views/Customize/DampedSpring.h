#pragma once

namespace tovrel {

// A damped spring that carries a value from 0 to 1, released at rest: the easing of the shared
// press and settle motions. The natural angular frequency is 2π / response.
struct DampedSpring {
    double response;        // seconds: the period of the undamped spring
    double dampingFraction; // 1 is critical damping, below it the value overshoots once or more

    // The value `time` seconds after release; 0 at release, tending to 1.
    double value(double time) const;
    // Seconds until the value stays within `tolerance` of 1 for good (read off the envelope).
    double settlingTime(double tolerance = 0.001) const;
    // The easing over the settling time: progress 0…1 of the animation; 1 gives exactly 1.
    double eased(double progress) const;
};

} // namespace tovrel
