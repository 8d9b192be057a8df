/*
 * Holds the measuring behind a rope and the picture it belongs to. Path turns a distance along a
 * polyline into a point and an angle, AlphaRows finds where ink lies in rows of pixels, and
 * RopeLine fits a straight line through measured centres while shedding outliers. Two free
 * functions find the clear gap under a figure and cut a height into slices. Missing data gives an
 * empty optional, a zero or a default point.
 */
#include "Views/Overlay/PictureRopeGeometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tovrel {

using namespace PictureRopeGeometry;

// Points within 0.01 of the last kept one are dropped, so each stored segment has a real length
// and cumulative rises strictly.
Path::Path(const std::vector<Point>& input) {
    for (const Point& p : input) {
        if (points.empty()) {
            points.push_back(p);
            cumulative.push_back(0);
        } else if (p.distance(points.back()) > 0.01) {
            cumulative.push_back(cumulative.back() + p.distance(points.back()));
            points.push_back(p);
        }
    }
}

// Binary search for the segment holding s. With cumulative 0, 10, 30, s = 10 gives segment 1, and
// so does s = 30, since lo stops short of the last point and i + 1 stays valid.
int Path::segment(double s) const {
    if (points.size() < 3) return 0;
    int lo = 0, hi = static_cast<int>(cumulative.size()) - 1;
    while (hi - lo > 1) {
        const int mid = (lo + hi) / 2;
        if (s >= cumulative[mid]) {
            lo = mid;
        } else {
            hi = mid;
        }
    }
    return lo;
}

Point Path::point(double s) const {
    if (points.empty()) return {};
    if (points.size() == 1) return points.front();
    const double at = clampFinite(s, 0, length(), 0);
    const int i = segment(at);
    const double span = cumulative[i + 1] - cumulative[i];
    const double t = span > 0 ? (at - cumulative[i]) / span : 0;
    return points[i] + (points[i + 1] - points[i]) * t;
}

// Measured from the +y direction: a segment along +y gives 0, one along +x gives -π/2.
double Path::angle(double s) const {
    if (points.size() < 2) return 0;
    const int i = segment(clampFinite(s, 0, length(), 0));
    const Point v = points[i + 1] - points[i];
    return std::atan2(v.y, v.x) - std::numbers::pi / 2;
}

// Mean column weighted by alpha, with faint pixels left out: alpha 50 at x = 4 and 150 at x = 8
// give 7.
std::optional<double> AlphaRows::centroid(int from, int to) const {
    if (from >= to) return std::nullopt;
    double sum = 0, total = 0;
    for (int y = std::max(from, 0); y < std::min(to, height); ++y) {
        for (int x = 0; x < width; ++x) {
            const int a = alpha[static_cast<std::size_t>(y) * width + x];
            if (a < 31) continue;
            sum += static_cast<double>(x) * a;
            total += a;
        }
    }
    if (!(total > 0)) return std::nullopt;
    return sum / total;
}

// Finds the inked pixel nearest to `centre` within `reach`, then widens it to its whole run, end
// exclusive. With ink in columns 3 to 5, centre 7 and reach 2, pixel 5 is 1.5 away and the result
// is {3, 6}.
std::optional<std::pair<int, int>> AlphaRows::runAround(int row, double centre, double reach) const {
    if (row < 0 || row >= height) return std::nullopt;
    const std::uint8_t* line = alpha.data() + static_cast<std::size_t>(row) * width;
    int nearest = -1;
    double best = reach;
    for (int x = 0; x < width; ++x) {
        const double d = std::abs(x + 0.5 - centre);
        if (line[x] > 0 && d <= best) nearest = x, best = d;
    }
    if (nearest < 0) return std::nullopt;
    int first = nearest, end = nearest + 1;
    while (first > 0 && line[first - 1] > 0) --first;
    while (end < width && line[end] > 0) ++end;
    return std::pair{first, end};
}

int PictureRopeGeometry::gapBelowFigure(const std::vector<std::uint8_t>& column) {
    // Ink counts from a quarter opacity, so an antialiased fringe is not taken for a gap.
    const auto inked = [&](std::size_t i) { return column[i] >= 64; };
    std::size_t i = column.size();
    while (i > 0 && inked(i - 1)) --i; // a rope drawn up into the box from its bottom
    while (i > 0 && !inked(i - 1)) --i;
    // A gap deeper than a third of the box is a hole in the figure, not a gap under it.
    const std::size_t gap = column.size() - i;
    // The gap counts from the bottom of the box, rope included: in 30 rows, 2 of rope under 4
    // clear ones give 6. A column with no figure above the gap gives 0.
    return i == 0 || 3 * gap > column.size() ? 0 : static_cast<int>(gap);
}

bool RopeLine::fit(const std::vector<Sample>& samples) {
    if (samples.empty()) return false;
    double mx = 0, my = 0;
    for (const Sample& s : samples) {
        mx += s.middle;
        my += s.centre;
    }
    mx /= samples.size();
    my /= samples.size();
    double sxx = 0, sxy = 0;
    for (const Sample& s : samples) {
        sxx += (s.middle - mx) * (s.middle - mx);
        sxy += (s.centre - my) * (s.middle - mx);
    }
    // Samples all at one height fix no slope; returning before the assignments keeps an earlier
    // fit intact.
    if (!(sxx > 0)) return false;
    slope = sxy / sxx;
    intercept = my - slope * mx;
    isFitted = true;
    return true;
}

RopeLine::RopeLine(std::vector<Sample> samples) {
    for (int pass = 0; pass < 4; ++pass) {
        if (samples.size() < 2 || !fit(samples)) break;
        std::vector<double> residuals;
        residuals.reserve(samples.size());
        for (const Sample& s : samples) residuals.push_back(std::abs(s.centre - (slope * s.middle + intercept)));
        std::vector<double> sorted = residuals;
        std::sort(sorted.begin(), sorted.end());
        // The limit scales with the median residual, so at least half the samples survive a pass;
        // the floor of 2 stops a nearly perfect fit from shedding good ones.
        const double limit = std::max(2.5 * sorted[sorted.size() / 2], 2.0);
        std::vector<Sample> kept;
        for (std::size_t i = 0; i < samples.size(); ++i) {
            if (residuals[i] <= limit) kept.push_back(samples[i]);
        }
        if (kept.size() == samples.size()) break;
        samples = std::move(kept);
    }
}

std::optional<double> RopeLine::centre(double y) const {
    if (!isFitted) return std::nullopt;
    return slope * y + intercept;
}

// Slices are 6 high and the last takes the rest, with rows counted at two per unit: H = 14 gives
// rows 0–12, 12–24 and 24–28. Neighbours round the same boundary, so rows neither overlap nor go
// missing, though a very thin last slice can have none.
std::vector<Slice> PictureRopeGeometry::slices(double H) {
    std::vector<Slice> out;
    for (double m = 0; m < H;) {
        const double t = std::min(H - m, 6.0);
        out.push_back({m, t, static_cast<int>(std::round(2 * m)), static_cast<int>(std::round(2 * (m + t)))});
        m += t;
    }
    return out;
}

} // namespace tovrel
