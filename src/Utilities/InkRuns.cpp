/*
 * Scans a bitmap's alpha for inked pixels, either to find the first and last stretches of inked
 * rows or to find the lowest run of ink near the middle column. Both scans share one threshold and
 * return nothing for an empty bitmap or one without ink.
 */
#include "Utilities/InkRuns.h"

#include <cmath>

namespace tovrel {

namespace {
constexpr std::uint8_t kInkAbove = 40;

bool inkedRow(const RGBABitmap& b, int y) {
    for (int x = 0; x < b.width; ++x) {
        if (b.alpha(x, y) > kInkAbove) return true;
    }
    return false;
}
} // namespace

std::optional<InkRuns::Rows> InkRuns::rows(const RGBABitmap& bitmap) {
    if (bitmap.isEmpty()) return std::nullopt;
    const int h = bitmap.height;
    int firstTop = 0;
    while (firstTop < h && !inkedRow(bitmap, firstTop))
        ++firstTop;
    // Past this point some row is inked, which is why the upward search for `lastRow` needs no
    // bound.
    if (firstTop == h) return std::nullopt;
    int firstEnd = firstTop + 1;
    while (firstEnd < h && inkedRow(bitmap, firstEnd))
        ++firstEnd;
    int lastRow = h - 1;
    while (!inkedRow(bitmap, lastRow))
        --lastRow;
    int lastTop = lastRow;
    while (lastTop > 0 && inkedRow(bitmap, lastTop - 1))
        --lastTop;
    // Inked rows 2, 3 and 7 give {2, 4, 7, 8}; with a single stretch both pairs are equal.
    return Rows{firstTop, firstEnd, lastTop, lastRow + 1};
}

std::optional<InkRuns::Central> InkRuns::lowestCentral(const RGBABitmap& bitmap) {
    if (bitmap.isEmpty()) return std::nullopt;
    // At width 8, run centres from 2 to 6 qualify, both ends included.
    const double middle = bitmap.width / 2.0, quarter = bitmap.width / 4.0;
    for (int y = bitmap.height - 1; y >= 0; --y) {
        std::optional<Central> best;
        int x = 0;
        while (x < bitmap.width) {
            if (bitmap.alpha(x, y) <= kInkAbove) {
                ++x;
                continue;
            }
            const int lower = x;
            while (x < bitmap.width && bitmap.alpha(x, y) > kInkAbove)
                ++x;
            // `x` already stands one past the run, so `upper` is inclusive and skipping the run
            // below still advances the scan.
            const Central run{y, lower, x - 1};
            const double distance = std::abs((run.lower + run.upper) / 2.0 - middle);
            if (distance > quarter) continue;
            if (!best || distance < std::abs((best->lower + best->upper) / 2.0 - middle)) best = run;
        }
        if (best) return best;
    }
    return std::nullopt;
}

} // namespace tovrel
