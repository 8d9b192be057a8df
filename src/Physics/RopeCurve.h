#pragma once

#include "Utilities/Geometry.h"

#include <optional>
#include <vector>

namespace tovrel {

// The smoothed cord through the rope's nodes: a dense polyline with the arc length to every
// sample, queried by arc length and by circle crossings.
struct RopeCurve {
    std::vector<Point> samples;    // first sample = first node, last sample = the cord end
    std::vector<double> cumulative; // arc length from samples[0] to each sample, points
    int samplesPerSegment = 4;      // samples generated per interior node
    int nodeCount = 0;              // node points of the last rebuild

    friend bool operator==(const RopeCurve&, const RopeCurve&) = default;

    RopeCurve() = default;
    RopeCurve(const std::vector<Point>& points, Point end, int samplesPerSegment = 4);

    // Recomputes samples and arc lengths; keeps the arrays' storage.
    void rebuild(const std::vector<Point>& points, Point end, int samplesPerSegment = 4);
    // The same from any node sequence: `pointAt(i)` gives node i of `count`.
    template <class PointAt> void rebuild(int count, PointAt pointAt, Point end, int perSegment = 4);

    double length() const { return cumulative.empty() ? 0.0 : cumulative.back(); }
    Point point(double arc) const;
    // Direction of travel at an arc length, radians; π/2 where none can be measured.
    double angle(double arc) const;
    std::vector<Point> polyline(double upTo) const;
    std::vector<Point> polyline(double from, double to) const;
    int segmentIndex(double arc) const;
    int sampleIndex(int node) const;

    // Last entry into the circle, searched from the end.
    double arcEnteringCircle(Point center, double radius) const;
    std::optional<double> arcFirstEnteringCircle(Point center, double radius, double from) const;
    std::optional<double> arcFirstLeavingCircle(Point center, double radius, double from) const;
    double crossingBackward(int fromSample, Point center, double radius) const;
    double crossingForward(int fromSample, Point center, double radius) const;

    struct Nearest {
        double arc;
        double distance;
    };
    Nearest closestPoint(int segment, Point p) const;
    double arcNearest(Point p, double near, double window) const;

private:
    void finish();
    double clampedArc(double arc) const;
    double along(int k, double fraction) const;
};

template <class PointAt> void RopeCurve::rebuild(int count, PointAt pointAt, Point end, int perSegment) {
    samples.clear();
    cumulative.clear();
    samplesPerSegment = perSegment;
    nodeCount = count;
    if (count < 2) return;
    Point start = pointAt(0);
    samples.push_back(start);
    for (int i = 1; i <= count - 2; ++i) {
        const Point control = pointAt(i);
        const Point mid = (control + pointAt(i + 1)) * 0.5;
        for (int j = 1; j <= perSegment; ++j) {
            const double t = static_cast<double>(j) / perSegment;
            const double u = 1 - t;
            samples.push_back(start * (u * u) + control * (2 * u * t) + mid * (t * t));
        }
        start = mid;
    }
    samples.push_back(end);
    finish();
}

} // namespace tovrel
