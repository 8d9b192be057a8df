#pragma once

#include "Utilities/Geometry.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <vector>

namespace tovrel::test {

// A transparent premultiplied canvas of `width` × `height` points at `scale` pixels a point.
inline QImage blankCanvas(int width, int height, double scale = 1) {
    QImage image(static_cast<int>(width * scale), static_cast<int>(height * scale), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    return image;
}

// The largest difference of any channel of any pixel between two images of one size, 0–255.
inline int largestChannelDifference(const QImage& a, const QImage& b) {
    int worst = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            worst = std::max({worst, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                              std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
        }
    return worst;
}

// Paints into `image` with antialiasing.
inline void paint(QImage& image, const std::function<void(QPainter&)>& draw) {
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    draw(painter);
}

// Alpha 0…255 at a point given in points.
inline int alphaAt(const QImage& image, Point p) {
    const double s = image.devicePixelRatio();
    const int x = static_cast<int>(std::floor(p.x * s)), y = static_cast<int>(std::floor(p.y * s));
    if (x < 0 || y < 0 || x >= image.width() || y >= image.height()) return 0;
    return qAlpha(image.pixel(x, y));
}

// The largest alpha within `radius` points of `p`.
inline int maxAlphaNear(const QImage& image, Point p, double radius) {
    const double s = image.devicePixelRatio();
    int best = 0;
    for (double dy = -radius; dy <= radius; dy += 0.5 / s) {
        for (double dx = -radius; dx <= radius; dx += 0.5 / s) {
            if (dx * dx + dy * dy <= radius * radius) best = std::max(best, alphaAt(image, {p.x + dx, p.y + dy}));
        }
    }
    return best;
}

inline double distanceToSegment(Point p, Point a, Point b) {
    const Point v = b - a;
    const double q = v.magnitudeSquared();
    const double t = q > 0 ? std::clamp(((p - a).x * v.x + (p - a).y * v.y) / q, 0.0, 1.0) : 0.0;
    return p.distance(a + v * t);
}

inline double distanceToPolyline(Point p, const std::vector<Point>& line) {
    double best = 1e300;
    for (std::size_t i = 1; i < line.size(); ++i) best = std::min(best, distanceToSegment(p, line[i - 1], line[i]));
    if (line.size() == 1) best = p.distance(line.front());
    return best;
}

// The largest distance (points) from `line` of any pixel with alpha above zero.
inline double farthestInk(const QImage& image, const std::vector<Point>& line) {
    const double s = image.devicePixelRatio();
    double far = 0;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(row[x]) == 0) continue;
            far = std::max(far, distanceToPolyline({(x + 0.5) / s, (y + 0.5) / s}, line));
        }
    }
    return far;
}

inline QPainterPath polylinePath(const std::vector<Point>& points) {
    QPainterPath path;
    if (points.empty()) return path;
    path.moveTo(points[0].x, points[0].y);
    for (std::size_t i = 1; i < points.size(); ++i) path.lineTo(points[i].x, points[i].y);
    return path;
}

// A gently swinging cord from (60, 10) down to about (90, 250).
inline std::vector<Point> swingingCord() {
    std::vector<Point> points;
    for (int i = 0; i <= 48; ++i) {
        const double t = i / 48.0;
        points.push_back({60 + 30 * t * t, 10 + 240 * t});
    }
    return points;
}

} // namespace tovrel::test
