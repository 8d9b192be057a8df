/*
 * Evaluates the step response of a damped spring in closed form, so any moment can be asked for
 * without simulating the ones before. eased() stretches progress over settlingTime() and reads
 * value() there.
 */
#include "Views/Customize/DampedSpring.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tovrel {

namespace {
double naturalFrequency(double response) { return 2 * std::numbers::pi / std::max(response, 1e-6); }
} // namespace

double DampedSpring::value(double t) const {
    // Written as a negation so that NaN also gives 0.
    if (!(t > 0)) return 0;
    const double w0 = naturalFrequency(response);
    const double zeta = std::max(dampingFraction, 0.0);
    if (zeta < 1) {
        const double wd = w0 * std::sqrt(1 - zeta * zeta);
        return 1 - std::exp(-zeta * w0 * t) * (std::cos(wd * t) + zeta * w0 / wd * std::sin(wd * t));
    }
    if (zeta == 1) return 1 - std::exp(-w0 * t) * (1 + w0 * t);
    // Overdamped: two decaying modes that start at rest.
    const double root = w0 * std::sqrt(zeta * zeta - 1);
    const double r1 = -zeta * w0 + root, r2 = -zeta * w0 - root;
    return 1 - (r2 * std::exp(r1 * t) - r1 * std::exp(r2 * t)) / (r2 - r1);
}

double DampedSpring::settlingTime(double tolerance) const {
    const double w0 = naturalFrequency(response);
    const double zeta = std::max(dampingFraction, 0.0);
    const double tol = std::clamp(tolerance, 1e-9, 0.5);
    if (zeta < 1) {
        // The envelope of the oscillation bounds the distance from 1.
        const double amplitude = 1 / std::sqrt(1 - zeta * zeta);
        // For example, response 0.4 and damping 0.8 give ln(1.667 / 0.001) / (0.8 × 15.7), about
        // 0.59 s. The floor on zeta keeps an undamped spring's time finite.
        return std::log(amplitude / tol) / (std::max(zeta, 1e-3) * w0);
    }
    // Monotonic: step forward until within the tolerance.
    double t = 0;
    // A response of 0 makes the loop's limit 0 too, so it ends at once.
    const double step = response / 200;
    while (1 - value(t) > tol && t < 100 * response) t += step;
    return t;
}

double DampedSpring::eased(double progress) const {
    // At settlingTime() the value is still up to the tolerance short of 1; this closes the gap.
    if (progress >= 1) return 1;
    if (!(progress > 0)) return 0;
    return value(progress * settlingTime());
}

} // namespace tovrel
