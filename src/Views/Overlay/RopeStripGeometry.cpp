/*
 * Measures a repeating rope picture and cuts a cord's polylines into straight pieces that sample a
 * strip of it. A row scan gives the picture's mean width and, where the alpha pattern allows, the
 * link a cord can end on. Cutting first thins each polyline, then walks it by arc length, giving a
 * piece its start point, angle, length, overlap and picture row. Lengths along the cord are in
 * canvas units and rows in picture pixels, with the ratio of cord width to rope width converting
 * between them. Nothing is kept between calls.
 */
#include "Views/Overlay/RopeStripGeometry.h"

#include <cmath>
#include <numbers>
#include <utility>

namespace tovrel {

namespace {

// Both ends are inclusive. Rows count over two repeats, so they can reach twice the height, and
// users must wrap them before reading pixels.
struct Run {
    int first;
    int last;
};

// Maximal runs of rows passing `test` over two repeats; a run still open at the end is dropped,
// and only runs of at least 3 rows are kept.
template <class Test> std::vector<Run> runs(int height, Test test) {
    std::vector<Run> out;
    int start = -1;
    // The second repeat shows a run that crosses the seam whole: with height 100, rows 95 to 99
    // and 0 to 4 come out as 95 to 104. A test that passes on all rows never closes its run and
    // yields nothing.
    for (int i = 0; i < 2 * height; ++i) {
        if (test(i % height)) {
            if (start < 0) start = i;
        } else if (start >= 0) {
            if (i - start >= 3) out.push_back({start, i - 1});
            start = -1;
        }
    }
    return out;
}

} // namespace

// Averages the span from the first to the last opaque pixel of a row, so gaps inside the rope
// count as rope. A row with no opaque pixel adds zero but still divides: spans of 10, 10, 0 and 0
// give 5.
double RopeStripGeometry::ropeWidth(const RGBABitmap& picture) {
    if (picture.height <= 0) return 0;
    double sum = 0;
    for (int y = 0; y < picture.height; ++y) {
        int first = -1, last = -1;
        for (int x = 0; x < picture.width; ++x) {
            if (picture.pixels[picture.offset(x, y) + 3] > 128) {
                if (first < 0) first = x;
                last = x;
            }
        }
        if (first >= 0) sum += last - first + 1;
    }
    return sum / picture.height;
}

std::optional<RopeStripGeometry::EndLink> RopeStripGeometry::endLink(const RGBABitmap& picture, double r) {
    const int W = picture.width, H = picture.height;
    if (W <= 0 || H <= 0) return std::nullopt;
    const int c = W / 2;
    const int half = static_cast<int>(std::round(0.38 * r));
    const int eye = std::max(static_cast<int>(std::round(0.085 * r)), 1);
    // The bar columns must lie inside the picture, as the pixel lookup wraps rows but not columns.
    if (c - half < 0 || c + half >= W) return std::nullopt;
    const auto alpha = [&](int x, int row) { return picture.pixels[picture.offset(x, row % H) + 3]; };

    const std::vector<Run> bars =
        runs(H, [&](int row) { return alpha(c - half, row) > 128 && alpha(c + half, row) > 128; });
    const std::vector<Run> holes =
        runs(H, [&](int row) { return alpha(c - eye, row) <= 59 && alpha(c + eye, row) <= 59; });

    std::optional<int> D;
    for (const Run& hole : holes) {
        // A hole near the top is taken in its second copy, so that rows before it are also in the
        // scan: with height 100, one at row 10 is met again at 110.
        if (hole.first >= H / 2) {
            D = hole.first;
            break;
        }
    }
    if (!D) return std::nullopt;
    std::size_t containing = bars.size();
    for (std::size_t i = 0; i < bars.size(); ++i) {
        if (bars[i].first <= *D && *D <= bars[i].last) {
            containing = i;
            break;
        }
    }
    // The link's top comes from the bar before this one, so the first bar in the list cannot
    // serve.
    if (containing == bars.size() || containing == 0) return std::nullopt;
    const int M = bars[containing - 1].last;

    // The middle of the gap between the two bars; the link's half width is measured there,
    // outwards from the centre column.
    const int m = (M + bars[containing].first) / 2;
    int left = c, right = c;
    while (left - 1 >= 0 && alpha(left - 1, m) >= 61) --left;
    while (right + 1 <= W - 1 && alpha(right + 1, m) >= 61) ++right;

    std::optional<int> B;
    for (int y = *D; y < 2 * H; ++y) {
        if (alpha(c, y) <= 59) {
            B = y + 1;
            break;
        }
    }
    if (!B) return std::nullopt;
    // With a top of 100 and B of 150, the hook point falls at row 132.
    const double top = M + 1;
    // Over a third of the link below the hook point: it hangs through the eye, not on its rim.
    return EndLink{*B - 0.36 * (*B - top), top, static_cast<double>(*B),
                   std::max(c - left, right - c) - 0.5};
}

std::vector<Point> RopeStripGeometry::straightRuns(const std::vector<Point>& points) {
    return simplified(points, 0.25);
}

// Splits at the point farthest from the chord until none lies beyond the tolerance, using an
// explicit stack instead of recursion. The end points are kept, and marking by index preserves the
// input order.
std::vector<Point> RopeStripGeometry::simplified(const std::vector<Point>& points, double tolerance) {
    const std::size_t count = points.size();
    if (count < 3) return points;
    std::vector<bool> marked(count, false);
    marked.front() = marked.back() = true;
    std::vector<std::pair<std::size_t, std::size_t>> stack{{0, count - 1}};
    while (!stack.empty()) {
        const auto [i, j] = stack.back();
        stack.pop_back();
        if (j <= i + 1) continue;
        const Point a = points[i], b = points[j];
        // The floor keeps the division below finite when both ends coincide.
        const double chord = std::max(a.distance(b), 0.0001);
        double best = -1;
        std::size_t index = i;
        for (std::size_t k = i + 1; k < j; ++k) {
            const Point toA = a - points[k];
            const Point ab = b - a;
            const double d = std::abs(toA.x * ab.y - toA.y * ab.x) / chord;
            if (d > best) {
                best = d;
                index = k;
            }
        }
        if (best > tolerance) {
            marked[index] = true;
            stack.push_back({i, index});
            stack.push_back({index, j});
        }
    }
    std::vector<Point> out;
    for (std::size_t k = 0; k < count; ++k) {
        if (marked[k]) out.push_back(points[k]);
    }
    return out;
}

// A piece may start at any row of the first repeat and also reaches back by the overlap V, so both
// come off the strip's length, with two rows to spare. A strip of 512, tile of 256, k of 0.5 and
// cord width of 8 give 254 * 0.5 - 2 = 125.
double RopeStripGeometry::longestPiece(const TileMetrics& tile, double k, double cordWidth) {
    const double V = std::max(0.25 * cordWidth, 0.5);
    return (tile.stripHeight - tile.height - 2) * k - V;
}

std::vector<RopeStripGeometry::Piece> RopeStripGeometry::pieces(const std::vector<std::vector<Point>>& stretches,
                                                                const std::vector<double>& stretchStarts,
                                                                const std::vector<Point>& hookEnds,
                                                                const TileMetrics& tile, double cordWidth) {
    std::vector<Piece> out;
    if (!(tile.ropeWidth > 0) || !(tile.height > 0) || !(cordWidth > 0)) return out;
    const double k = cordWidth / tile.ropeWidth;
    const double H = tile.height;
    const double P = longestPiece(tile, k, cordWidth);
    // Must equal the V in `longestPiece`, or a piece could run past the strip's end.
    const double V = std::max(0.25 * tile.ropeWidth * k, 0.5);
    if (!(P > 0)) return out;

    for (std::size_t i = 0; i < stretches.size(); ++i) {
        const std::vector<Point>& raw = stretches[i];
        const std::vector<Point> simple = straightRuns(raw);
        double L = 0;
        for (std::size_t j = 1; j < simple.size(); ++j) L += simple[j - 1].distance(simple[j]);
        double phase = i < stretchStarts.size() ? stretchStarts[i] / k : 0;
        if (tile.link && !raw.empty()) {
            for (const Point& hook : hookEnds) {
                if (hook.distance(raw.back()) < 0.5) {
                    // Anchors the pattern at the far end, so that the full length lands on the eye
                    // row. This needs L before the next line shortens it to stop the cord at the
                    // link's top.
                    phase = tile.link->eyeRow - L / k;
                    L = std::max(L - (tile.link->eyeRow - tile.link->linkTop) * k, 0.0);
                    break;
                }
            }
        }
        double s = 0;
        for (std::size_t j = 1; j < simple.size(); ++j) {
            const Point a = simple[j - 1], b = simple[j];
            const double d = a.distance(b);
            if (s >= L) break;
            if (d <= 0.01) continue;
            const double drawn = std::min(L - s, d);
            // Equal shares, none over P: 300 drawn with P at 125 makes three pieces of 100.
            const int n = std::max(static_cast<int>(std::ceil(drawn / P)), 1);
            // The quarter turn makes a segment pointing straight down the canvas have angle zero.
            const double theta = std::atan2(b.y - a.y, b.x - a.x) - std::numbers::pi / 2;
            for (int piece = 0; piece < n; ++piece) {
                const double u = piece * drawn / n;
                // The overlap back over the preceding piece, limited to the length already covered
                // so that nothing reaches before the stretch's start.
                const double v = std::min(s + u, V);
                double X = std::fmod((s + u - v) / k + phase, H);
                // `fmod` keeps the sign of its input, and a hook's phase can be negative.
                if (X < 0) X += H;
                out.push_back({a + (b - a) * (u / d), theta, drawn / n, v, X});
            }
            s += d;
        }
    }
    return out;
}

} // namespace tovrel
