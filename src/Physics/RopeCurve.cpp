/*
 * Builds a smoothed polyline through the rope's nodes and answers questions about it in arc
 * length. rebuild() fills the samples and finish() then measures them, so cumulative[i] always has
 * to describe samples[i]. Position and direction queries find their segment by binary search,
 * while circle and nearest-point queries scan samples and interpolate within one segment. A curve
 * of fewer than two nodes has no samples; most queries then return a fallback, but segmentIndex(),
 * closestPoint() and along() need a real segment.
 */
#include "Physics/RopeCurve.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace tovrel {

namespace {
double clamp01(double x) { return x <= 0 ? 0 : (x > 1 ? 1 : x); }

// Where a sample lies against a circle, exactly as its distance compares with r, taking the
// square root only close to the circle: the scans below test every sample at every fixed step.
enum class Side { inside, outside, near };
// Compares squared distances and reports near within a relative 1e-9 of r², where rounding could
// flip the answer; callers then compare the true distance. A radius that is zero, negative or NaN
// also ends up as near.
Side side(Point p, Point c, double r) {
    if (r > 0) {
        const double q = (p - c).magnitudeSquared();
        const double r2 = r * r;
        if (q > r2 * (1 + 1e-9)) return Side::outside;
        if (q < r2 * (1 - 1e-9)) return Side::inside;
    }
    return Side::near;
}
// distance < r
bool inside(Point p, Point c, double r) {
    const Side s = side(p, c, r);
    return s == Side::near ? p.distance(c) < r : s == Side::inside;
}
// distance ≥ r
bool outside(Point p, Point c, double r) {
    // Exact complement of inside() for ordinary numbers: a point on the circle itself counts as
    // outside.
    const Side s = side(p, c, r);
    return s == Side::near ? p.distance(c) >= r : s == Side::outside;
}
} // namespace

RopeCurve::RopeCurve(const std::vector<Point>& points, Point end, int perSegment) { rebuild(points, end, perSegment); }

void RopeCurve::rebuild(const std::vector<Point>& points, Point end, int perSegment) {
    rebuild(static_cast<int>(points.size()), [&points](int i) { return points[static_cast<std::size_t>(i)]; }, end,
            perSegment);
}

// Expects cumulative to be empty and the end sample already added. The sums never decrease, but
// coincident samples give equal neighbours, so callers must guard divisions by a segment's length.
void RopeCurve::finish() {
    cumulative.push_back(0);
    for (std::size_t i = 1; i < samples.size(); ++i) {
        cumulative.push_back(cumulative.back() + samples[i].distance(samples[i - 1]));
    }
}

double RopeCurve::clampedArc(double arc) const {
    const double total = length();
    // NaN takes the start, like any arc below it.
    if (!(arc > 0)) return 0;
    return arc > total ? total : arc;
}

// Needs k + 1 to be a valid sample; fraction runs from 0 at sample k to 1 at the next.
double RopeCurve::along(int k, double fraction) const {
    const auto i = static_cast<std::size_t>(k);
    return cumulative[i] + fraction * (cumulative[i + 1] - cumulative[i]);
}

int RopeCurve::segmentIndex(double arc) const {
    const int m = static_cast<int>(cumulative.size());
    int lo = 0;
    if (m >= 3) {
        int hi = m - 1;
        // Keeps cumulative[lo] at or below the arc and narrows until lo and hi are neighbours.
        // With sums 0, 2, 5, 9 and arc 5, mid 1 and then mid 2 move lo up, giving segment 2. Among
        // equal sums the last one wins.
        while (lo < hi - 1) {
            const int mid = (lo + hi) / 2;
            if (arc >= cumulative[static_cast<std::size_t>(mid)]) {
                lo = mid;
            } else {
                hi = mid;
            }
        }
    }
    // Keeps sample lo + 1 valid, so an arc at the very end uses the last segment.
    return std::min(lo, static_cast<int>(samples.size()) - 2);
}

Point RopeCurve::point(double arc) const {
    if (samples.size() < 2) return {};
    const double a = clampedArc(arc);
    const int i = segmentIndex(a);
    const auto k = static_cast<std::size_t>(i);
    const double span = cumulative[k + 1] - cumulative[k];
    if (span <= kZeroLength) return samples[k];
    return samples[k] + (samples[k + 1] - samples[k]) * ((a - cumulative[k]) / span);
}

double RopeCurve::angle(double arc) const {
    if (samples.size() < 2) return std::numbers::pi / 2;
    const auto k = static_cast<std::size_t>(segmentIndex(clampedArc(arc)));
    const Point v = samples[k + 1] - samples[k];
    if (v.magnitudeSquared() > kZeroLength) return std::atan2(v.y, v.x);
    return std::numbers::pi / 2;
}

std::vector<Point> RopeCurve::polyline(double upTo) const {
    std::vector<Point> out;
    if (samples.size() < 2) return out;
    const double a = clampedArc(upTo);
    // The strict comparison leaves out a sample lying exactly at the cut, which point(a) adds
    // once. An arc of 0 gives a single point.
    for (std::size_t i = 0; i < samples.size() && cumulative[i] < a; ++i) out.push_back(samples[i]);
    out.push_back(point(a));
    return out;
}

std::vector<Point> RopeCurve::polyline(double from, double to) const {
    std::vector<Point> out;
    if (samples.size() < 2) return out;
    const double lo = clampedArc(from);
    const double hi = to <= lo ? lo : (to > length() ? length() : to);
    // Also catches a NaN upper bound, which passes through the clamp above.
    if (!(lo < hi)) return out;
    out.push_back(point(lo));
    for (std::size_t i = 0; i < samples.size() && cumulative[i] < hi; ++i) {
        // With sums 0, 2, 5, 9, the range 1 to 6 yields the point at 1, the samples at 2 and 5,
        // and the point at 6.
        if (cumulative[i] > lo) out.push_back(samples[i]);
    }
    out.push_back(point(hi));
    return out;
}

// The cord meets its end nodes but is only pulled towards interior ones, which are control points.
// An interior node therefore maps to a sample within its own run: with four per node, node 2 owns
// samples 5 to 8 and maps to 7.
int RopeCurve::sampleIndex(int node) const {
    const int count = static_cast<int>(samples.size());
    if (nodeCount < 2 || node <= 0) return 0;
    if (node >= nodeCount - 1) return count - 1;
    int index = samplesPerSegment * (node - 1) + samplesPerSegment / 2 + 1;
    if (index < 0) index = 0;
    if (index > count - 1) index = count - 1;
    return index;
}

// Fraction of the way from d0 to d1 at which the distance from the centre crosses r.
namespace {
// Treats distance as linear along the segment: going from 12 to 8 with r = 9 gives 3 / 4 = 0.75. A
// segment that does not approach the centre gives 0, its start.
double inwardFraction(double d0, double d1, double r) { return d0 - d1 > kZeroLength ? clamp01((d0 - r) / (d0 - d1)) : 0; }
// The caller picks `none`, the result for a segment that does not move away from the centre.
double outwardFraction(double d0, double d1, double r, double none) {
    return d1 - d0 > kZeroLength ? clamp01((r - d0) / (d1 - d0)) : none;
}
} // namespace

std::optional<double> RopeCurve::arcFirstEnteringCircle(Point center, double radius, double from) const {
    if (samples.size() < 2 || !(radius > 0)) return std::nullopt;
    for (std::size_t i = 1; i < samples.size(); ++i) {
        if (cumulative[i] < from || !inside(samples[i], center, radius)) continue;
        const double d0 = samples[i - 1].distance(center);
        const double d1 = samples[i].distance(center);
        // A crossing before `from` is raised to it, so a cord already inside at `from` returns
        // `from`. Only samples are tested, so a pass through the circle between two samples goes
        // unnoticed.
        return std::max(along(static_cast<int>(i) - 1, inwardFraction(d0, d1, radius)), from);
    }
    return std::nullopt;
}

std::optional<double> RopeCurve::arcFirstLeavingCircle(Point center, double radius, double from) const {
    if (samples.size() < 2 || !(radius > 0)) return std::nullopt;
    for (std::size_t i = 1; i < samples.size(); ++i) {
        if (cumulative[i] < from || !outside(samples[i], center, radius)) continue;
        const double d0 = samples[i - 1].distance(center);
        const double d1 = samples[i].distance(center);
        // As with entering, a cord already outside clamps to the segment's start and is then
        // raised to `from`.
        return std::max(along(static_cast<int>(i) - 1, outwardFraction(d0, d1, radius, 0)), from);
    }
    return std::nullopt;
}

double RopeCurve::arcEnteringCircle(Point center, double radius) const {
    if (samples.size() < 2) return 0;
    // Nothing can be inside such a circle, so the whole cord counts as lying before it.
    if (!(radius > 0)) return length();
    return crossingBackward(static_cast<int>(samples.size()) - 1, center, radius);
}

// Meant to start from a sample inside the circle. The first outside sample met on the way up then
// has an inside neighbour below it, and the crossing lies between them; 0 means the cord is inside
// all the way to its start.
double RopeCurve::crossingBackward(int fromSample, Point center, double radius) const {
    for (int k = fromSample - 1; k >= 0; --k) {
        if (!outside(samples[static_cast<std::size_t>(k)], center, radius)) continue;
        const double d0 = samples[static_cast<std::size_t>(k)].distance(center);
        const double d1 = samples[static_cast<std::size_t>(k) + 1].distance(center);
        return along(k, inwardFraction(d0, d1, radius));
    }
    return 0;
}

double RopeCurve::crossingForward(int fromSample, Point center, double radius) const {
    const int count = static_cast<int>(samples.size());
    for (int k = fromSample; k < count - 1; ++k) {
        if (!outside(samples[static_cast<std::size_t>(k) + 1], center, radius)) continue;
        const double d0 = samples[static_cast<std::size_t>(k)].distance(center);
        const double d1 = samples[static_cast<std::size_t>(k) + 1].distance(center);
        // The fallback of 1 puts a segment with no measurable outward movement at its far end.
        return along(k, outwardFraction(d0, d1, radius, 1));
    }
    return length();
}

RopeCurve::Nearest RopeCurve::closestPoint(int segment, Point p) const {
    const auto i = static_cast<std::size_t>(segment);
    const Point a = samples[i];
    const Point v = samples[i + 1] - a;
    const double q = v.magnitudeSquared();
    if (q > kZeroLength) {
        const Point ap = p - a;
        // Projects p onto the segment and clamps to its ends: from (0, 0) to (10, 0), p = (4, 3)
        // gives t = 0.4 and distance 3.
        const double t = clamp01((ap.x * v.x + ap.y * v.y) / q);
        return {along(segment, t), p.distance(a + v * t)};
    }
    return {cumulative[i], p.distance(a)};
}

double RopeCurve::arcNearest(Point p, double near, double window) const {
    if (samples.size() < 2) return 0;
    const double lo = clampedArc(near - window);
    const double hi = clampedArc(near + window);
    double bestDistance = std::numeric_limits<double>::infinity();
    double bestArc = near;
    for (std::size_t i = 0; i + 1 < samples.size(); ++i) {
        // Skips segments wholly outside the window, so the result cannot jump to a distant stretch
        // of cord that passes closer to p.
        if (cumulative[i + 1] < lo || cumulative[i] > hi) continue;
        const Nearest candidate = closestPoint(static_cast<int>(i), p);
        // On equal distances the earlier segment is kept.
        if (candidate.distance < bestDistance) {
            bestDistance = candidate.distance;
            bestArc = candidate.arc;
        }
    }
    // NaN guesses take the window's low end.
    if (!(bestArc > lo)) return lo;
    // Segments straddling the window are searched whole, so a hit can lie beyond it: near 50 with
    // window 10 turns a hit at 63 into 60.
    return bestArc > hi ? hi : bestArc;
}

} // namespace tovrel
