#pragma once

#include <cmath>
#include <limits>

namespace tovrel {

// Lengths at or below this count as zero throughout the geometry code.
inline constexpr double kZeroLength = std::numeric_limits<double>::epsilon();

// A point, also used as a two-dimensional vector. Canvas coordinates: origin top left, y down.
struct Point {
    double x = 0;
    double y = 0;

    friend constexpr bool operator==(const Point&, const Point&) = default;

    constexpr Point operator+(Point o) const { return {x + o.x, y + o.y}; }
    constexpr Point operator-(Point o) const { return {x - o.x, y - o.y}; }
    constexpr Point operator*(double s) const { return {x * s, y * s}; }
    constexpr Point operator/(double s) const { return {x / s, y / s}; }
    constexpr Point& operator+=(Point o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    constexpr Point& operator-=(Point o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }

    double magnitude() const { return std::sqrt(x * x + y * y); }
    constexpr double magnitudeSquared() const { return x * x + y * y; }
    double distance(Point to) const { return (*this - to).magnitude(); }
    // With y pointing down, a positive angle turns (0, 1) toward −x.
    Point rotated(double theta) const {
        const double c = std::cos(theta), s = std::sin(theta);
        return {x * c - y * s, x * s + y * c};
    }
    // Unit vector in the same direction; (0, 0) for a vector of zero length.
    Point normalized() const {
        const double m = magnitude();
        return m > kZeroLength ? *this / m : Point{};
    }
    // Scales down to magnitude m when longer than m; otherwise unchanged.
    Point limited(double m) const {
        const double mag = magnitude();
        if (mag > m && mag > kZeroLength) return *this * (m / mag);
        return *this;
    }
};

struct Size {
    double width = 0;
    double height = 0;
    friend constexpr bool operator==(const Size&, const Size&) = default;
};

// An axis-aligned rectangle; origin is its top-left corner in y-down coordinates.
struct Rect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    friend constexpr bool operator==(const Rect&, const Rect&) = default;

    constexpr double minX() const { return x; }
    constexpr double minY() const { return y; }
    constexpr double maxX() const { return x + width; }
    constexpr double maxY() const { return y + height; }
    constexpr double midX() const { return x + width * 0.5; }
    constexpr double midY() const { return y + height * 0.5; }
    constexpr Point origin() const { return {x, y}; }
    constexpr Point center() const { return {midX(), midY()}; }
    constexpr Size size() const { return {width, height}; }
    constexpr bool isEmpty() const { return !(width > 0) || !(height > 0); }
    constexpr bool contains(Point p) const { return p.x >= x && p.x < maxX() && p.y >= y && p.y < maxY(); }
};

// Clamps into [lo, hi]; NaN becomes `fallback` (std::clamp would let it through).
constexpr double clampFinite(double value, double lo, double hi, double fallback) {
    if (!(value == value) || value == std::numeric_limits<double>::infinity() ||
        value == -std::numeric_limits<double>::infinity()) {
        return fallback;
    }
    return value < lo ? lo : (value > hi ? hi : value);
}

} // namespace tovrel
