/*
 * Finds the parts of a charm picture by scanning the alpha of its pixels. One path works on the
 * whole-picture raster: row extents are grouped into solid runs, the upper runs become beads and a
 * later one starts the body. The other path works on a finer window around the body's top: it
 * finds the first strong ink, looks for an eye under a bar, checks that bar for a slot, and
 * otherwise follows the cord stub down. The body must be known before the second path runs, since
 * its top sets where that search starts. Results are converted from pixels to the unit square at
 * the end of each path.
 */
#include "Utilities/CharmArtworkSplitter.h"

#include "Utilities/PixelMath.h"

#include <algorithm>
#include <cstdlib>

namespace tovrel {

namespace {

// Alpha levels of the analysis: the splitter's rows are inked at 9 or more; the hook search
// uses strong ink (above 64), ink (above 8) and clear (8 or less).
constexpr std::uint8_t kInkedAtLeast = 9;
constexpr std::uint8_t kStrongAbove = 64;
constexpr std::uint8_t kInkAbove = 8;

// Pixels outside the bitmap are neither strong, inked nor clear. Scans that advance over one of
// these kinds therefore stop at the edge by themselves, and `clearAt` is not simply the opposite
// of `inkAt`.
bool inside(const RGBABitmap& b, int x, int y) {
    return x >= 0 && y >= 0 && x < b.width && y < b.height;
}
bool strongAt(const RGBABitmap& b, int x, int y) {
    return inside(b, x, y) && b.alpha(x, y) > kStrongAbove;
}
bool inkAt(const RGBABitmap& b, int x, int y) {
    return inside(b, x, y) && b.alpha(x, y) > kInkAbove;
}
bool clearAt(const RGBABitmap& b, int x, int y) {
    return inside(b, x, y) && b.alpha(x, y) <= kInkAbove;
}

bool anyStrong(const RGBABitmap& b, int y, CharmArtworkSplitter::Range columns) {
    for (int x = std::max(0, columns.first); x <= std::min(b.width - 1, columns.last); ++x) {
        if (strongAt(b, x, y)) return true;
    }
    return false;
}

// Rows first…last with the extreme columns of their inked rows; none when none is inked.
std::optional<CharmArtworkSplitter::Run> span(const std::vector<CharmArtworkSplitter::RowExtent>& rows,
                                              int first, int last) {
    std::optional<CharmArtworkSplitter::Run> result;
    for (int y = first; y <= last; ++y) {
        const auto& row = rows[static_cast<std::size_t>(y)];
        if (row.width <= 0) continue;
        if (!result) {
            // The run keeps the requested first and last rows even if those are blank; only the
            // columns come from the ink.
            result = CharmArtworkSplitter::Run{first, last, row.minX, row.maxX};
        } else {
            result->minX = std::min(result->minX, row.minX);
            result->maxX = std::max(result->maxX, row.maxX);
        }
    }
    return result;
}

// Lengths of the hook search, all following the window's pixels per unit.
struct Sizes {
    double scale;
    // The lower bounds keep each length usable on tiny rasters. At 1000 pixels per unit, `big` is
    // 160, `small` and `step` are 6 and `reach` is 200.
    int pixels(double f) const { return std::max(1, roundToInt(f * scale)); }
    int big() const { return std::max(2, roundToInt(0.16 * scale)); }
    int small() const { return std::max(2, roundToInt(0.006 * scale)); }
    int reach() const { return roundToInt(0.2 * scale); }
    int step() const { return std::max(1, roundToInt(0.006 * scale)); }
};

// A scale beyond any raster keeps the sums of row numbers below overflow.
Sizes sizesFor(double scale) {
    return {clampFinite(scale, 0, 1e6, 0)};
}

} // namespace

std::vector<CharmArtworkSplitter::RowExtent> CharmArtworkSplitter::rowProfile(const RGBABitmap& bitmap) {
    std::vector<RowExtent> rows;
    if (bitmap.isEmpty()) return rows;
    rows.resize(static_cast<std::size_t>(bitmap.height));
    for (int y = 0; y < bitmap.height; ++y) {
        int minX = -1, maxX = -1;
        for (int x = 0; x < bitmap.width; ++x) {
            if (bitmap.alpha(x, y) < kInkedAtLeast) continue;
            if (minX < 0) minX = x;
            maxX = x;
        }
        // Blank rows keep width 0, which is the only thing that tells them from a row inked at
        // column 0 alone.
        if (minX >= 0) rows[static_cast<std::size_t>(y)] = {minX, maxX, maxX - minX + 1};
    }
    return rows;
}

std::vector<CharmArtworkSplitter::Run> CharmArtworkSplitter::solidRuns(const std::vector<RowExtent>& rows,
                                                                       double minimumWidth) {
    std::vector<Run> runs;
    std::optional<Run> open;
    for (int y = 0; y < static_cast<int>(rows.size()); ++y) {
        const RowExtent& row = rows[static_cast<std::size_t>(y)];
        // The width runs from the first to the last inked column, so holes inside a row do not
        // narrow it. A row exactly at the minimum ends the run.
        if (row.width > minimumWidth) {
            if (!open) {
                open = Run{y, y, row.minX, row.maxX};
            } else {
                open->last = y;
                open->minX = std::min(open->minX, row.minX);
                open->maxX = std::max(open->maxX, row.maxX);
            }
        } else if (open) {
            runs.push_back(*open);
            open.reset();
        }
    }
    // A run that reaches the last row has no narrower row after it to close it.
    if (open) runs.push_back(*open);
    return runs;
}

// Only the ends are cut; narrow rows between two wide ones stay. Widths 2, 10, 40, 38, 8 have a
// quarter of 10, so the second to fourth rows remain. An out-of-range run, or one without ink,
// comes back unchanged.
CharmArtworkSplitter::Run CharmArtworkSplitter::trim(const Run& run, const std::vector<RowExtent>& rows) {
    const int count = static_cast<int>(rows.size());
    if (run.first < 0 || run.last >= count || run.first > run.last) return run;
    auto width = [&](int y) { return rows[static_cast<std::size_t>(y)].width; };
    int peak = 0;
    for (int y = run.first; y <= run.last; ++y)
        peak = std::max(peak, width(y));
    const double quarter = 0.25 * peak;
    // Starting from the last row covers the case where no earlier row is wide enough.
    int top = run.last;
    for (int y = run.first; y < run.last; ++y) {
        if (width(y) >= quarter) {
            top = y;
            break;
        }
    }
    int bottom = top;
    for (int y = run.last; y > top; --y) {
        if (width(y) >= quarter) {
            bottom = y;
            break;
        }
    }
    const auto tight = span(rows, top, bottom);
    return tight.value_or(run);
}

// Runs are inclusive, hence the + 1: rows 10 to 19 at side 320 give y 0.03125 and height 0.03125.
Rect CharmArtworkSplitter::unitRect(const Run& run, double side) {
    return {run.minX / side, run.first / side, (run.maxX - run.minX + 1) / side,
            (run.last - run.first + 1) / side};
}

// Runs are used from the top down. With `beadCount` 2 and `bodyRun` 3, runs 0 and 1 are beads, run
// 2 is skipped and run 3 starts the body.
std::optional<CharmArtworkSplitter::BodyAndBeads>
CharmArtworkSplitter::bodyAndBeads(const RGBABitmap& raster, double contentWidth, int beadCount, int bodyRun,
                                   bool cordDrawn) {
    if (beadCount < 0 || bodyRun < beadCount || raster.isEmpty()) return std::nullopt;
    const double side = raster.width;
    const std::vector<RowExtent> rows = rowProfile(raster);
    // The threshold follows the content's width, not the raster's: content 0.8 wide at side 320
    // needs more than 21.76 pixels, so 22 or more.
    const std::vector<Run> runs = solidRuns(rows, contentWidth * 0.085 * side);
    // There must be a run at index `bodyRun`, as it is read below; this also covers the bead
    // indices, which are lower.
    if (!(static_cast<long long>(runs.size()) > bodyRun)) return std::nullopt;

    BodyAndBeads result;
    for (int i = 0; i < beadCount; ++i)
        result.beads.push_back(unitRect(trim(runs[static_cast<std::size_t>(i)], rows), side));

    int firstInked = -1, lastInked = -1;
    for (int y = 0; y < static_cast<int>(rows.size()); ++y) {
        if (rows[static_cast<std::size_t>(y)].width <= 0) continue;
        if (firstInked < 0) firstInked = y;
        lastInked = y;
    }
    // Without beads, a knot run or a drawn cord, a thin loop above the body belongs to it.
    const int start = (beadCount == 0 && bodyRun == 0 && !cordDrawn)
                          ? firstInked
                          : runs[static_cast<std::size_t>(bodyRun)].first;
    // The body reaches down to the last inked row, including thin parts below its solid run. If
    // nothing is inked, the range is empty and `span` gives none.
    const auto body = span(rows, std::max(start, 0), lastInked);
    if (!body) return std::nullopt;
    result.body = unitRect(*body, side);
    return result;
}

void CharmArtworkSplitter::attach(CharmArtworkRegions& regions, const RGBABitmap& window,
                                  const Rect& windowRegion, double scale, bool hook) {
    if (window.isEmpty() || !(scale > 0)) return;
    // The window may begin above the body, so the search starts at the body's own row: body top
    // 0.3, window top 0.2 and scale 1000 give row 100.
    const int bodyTop =
        std::clamp(roundToInt((regions.body.minY() - windowRegion.minY()) * scale), 0, window.height - 1);
    const Attachment found = attachment(window, {bodyTop, window.height - 1}, window.width / 2, scale, hook);
    // Knot and centre are whole pixels, so + 0.5 takes their middle; the hook's other rows are
    // edges and get no shift. With window top 0.2 and scale 1000, knot row 40 becomes 0.2405.
    regions.knotY = windowRegion.minY() + (found.knot + 0.5) / scale;
    if (found.hook) {
        const HookRows& h = *found.hook;
        regions.hook = CharmArtworkRegions::Hook{
            windowRegion.minY() + h.barTop / scale, windowRegion.minY() + h.eyeTop / scale,
            windowRegion.minY() + h.eyeBottom / scale, windowRegion.minX() + (h.centre + 0.5) / scale,
            h.slot / scale};
    }
}

CharmArtworkSplitter::Attachment CharmArtworkSplitter::attachment(const RGBABitmap& bitmap, Range rows,
                                                                  int centre, double scale, bool hook) {
    const int first = std::max(rows.first, 0);
    const int last = std::min(rows.last, bitmap.height - 1);
    // A knot row is returned even when there is nothing to search, so callers need not handle a
    // missing one.
    if (bitmap.isEmpty() || first > last) return {rows.first, std::nullopt};
    const Sizes sizes = sizesFor(scale);
    auto strip = [&](double f) {
        const int p = sizes.pixels(f);
        return Range{std::max(0, centre - p), std::min(bitmap.width - 1, centre + p)};
    };
    // The wide strip finds the first strong row, the narrow one follows a cord or bar, and the
    // centring one selects the ink that fixes the hook's column. At scale 1000 they reach 40, 12
    // and 60 columns to each side.
    const Range wide = strip(0.04), narrow = strip(0.012), centring = strip(0.06);
    const int m = std::max(2, sizes.pixels(0.05));
    const int d = sizes.pixels(0.05) < 4 ? 2 : m / 2;
    const int tuck = sizes.pixels(0.025);

    int top = -1;
    for (int y = first; y <= last; ++y) {
        if (anyStrong(bitmap, y, wide)) {
            top = y;
            break;
        }
    }
    if (top < 0) return {first, std::nullopt};
    // The hook may sit off the window's middle, so its column is measured from the rows just below
    // `top`, with `centre` as the fallback.
    const int cx = hookCentre(bitmap, {top, std::min(top + d, last)}, centring, centre);

    if (hook) {
        if (const auto e = eye(bitmap, top, {first, last}, cx, scale)) {
            const int k = (narrow.last - narrow.first + 1) / 2;
            const Range bar{std::max(0, cx - k), std::min(bitmap.width - 1, cx + k)};
            // Climbs from the eye through unbroken strong ink to the bar's top, at most `m` rows
            // and not above `top`. With the eye at row 60 and ink on rows 48 to 59, `r` ends at
            // 48.
            int r = e->top;
            while (r > std::max(top, e->top - m) && anyStrong(bitmap, r - 1, bar))
                --r;
            // The minimum leaves the bar at least one row even when the climb finds no strong ink.
            // The + 1 makes `eyeBottom` one past the last clear row.
            HookRows rowsFound{std::min(r, e->top - 1), e->top, e->bottom + 1, e->centre, 0};
            // A slot cuts through the middle of the bar, so the rows measured beside it replace
            // those from the climb.
            if (const auto slot = slotSpan(bitmap, *e, top)) {
                rowsFound.barTop = slot->barTop;
                rowsFound.eyeTop = slot->eyeTop;
                rowsFound.slot = slot->width;
                rowsFound.centre = slot->centre;
            }
            // The knot sits halfway down the bar: rows 48 and 60 give 54.
            return {rowsFound.barTop + (rowsFound.eyeTop - rowsFound.barTop) / 2, rowsFound};
        }
    }
    // A plain charm: follow the cord stub down, at most `tuck` rows.
    int r = top;
    // The first strong row was found in the wide strip and may be empty in the narrow one; the
    // loop then does not advance and the maximum below keeps `top`.
    while (r <= last && r < top + tuck && anyStrong(bitmap, r, narrow))
        ++r;
    return {std::max(top, r - 1), std::nullopt};
}

int CharmArtworkSplitter::hookCentre(const RGBABitmap& bitmap, Range rows, Range wide, int fallback) {
    double sum = 0, total = 0;
    for (int y = std::max(rows.first, 0); y <= std::min(rows.last, bitmap.height - 1); ++y) {
        int x = 0;
        while (x < bitmap.width) {
            if (!strongAt(bitmap, x, y)) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < bitmap.width && strongAt(bitmap, x, y))
                ++x;
            const int end = x - 1;
            // A run that only touches the range counts with its full length, including the part
            // outside.
            if (end >= wide.first && start <= wide.last) {
                const double length = end - start + 1;
                // Midpoints are weighted by length, so specks hardly move the centre: columns 10
                // to 19 and 30 to 31 give (145 + 61) / 12, rounded to 17.
                sum += (start + end) / 2.0 * length;
                total += length;
            }
        }
    }
    return total > 0 ? roundToInt(sum / total) : fallback;
}

std::optional<CharmArtworkSplitter::Eye> CharmArtworkSplitter::eye(const RGBABitmap& bitmap, int top,
                                                                   Range rows, int centre, double scale) {
    if (bitmap.isEmpty()) return std::nullopt;
    const Sizes sizes = sizesFor(scale);
    const int big = sizes.big(), reach = sizes.reach(), step = sizes.step();
    // Leaves room for an opening of the largest size that starts at the deepest row allowed.
    const int bottomLimit = std::min({top + reach + big, rows.last, bitmap.height - 1});

    std::vector<EyeColumn> found;
    // Columns are tried from the centre outwards. The order matters: `min_element` keeps the first
    // of equal tops, so a tie goes to the column nearest the centre.
    for (int o : {0, -1, 1, -2, 2, -3, 3}) {
        const int x = centre + step * o;
        if (x < 0 || x >= bitmap.width) continue;
        if (const auto column = eyeColumn(bitmap, x, top, bottomLimit, {sizes.small(), big}))
            found.push_back(*column);
    }
    if (found.empty()) return std::nullopt;
    const EyeColumn chosen = *std::min_element(
        found.begin(), found.end(), [](const EyeColumn& a, const EyeColumn& b) { return a.top < b.top; });
    if (chosen.top - top > reach) return std::nullopt;
    int bottom = chosen.bottom;
    // Only columns whose opening overlaps the chosen one may deepen the eye. With 50 to 80 chosen,
    // 55 to 90 moves the bottom to 90, while 100 to 120 is ignored.
    for (const EyeColumn& c : found) {
        if (c.top <= chosen.bottom && c.bottom >= chosen.top) bottom = std::max(bottom, c.bottom);
    }
    // The width is measured on the chosen column's middle row, walking over clear pixels at most
    // `big` columns each way.
    const int y = (chosen.top + chosen.bottom) / 2;
    int left = chosen.x, right = chosen.x;
    for (int i = 0; i < big && clearAt(bitmap, left - 1, y); ++i)
        --left;
    for (int i = 0; i < big && clearAt(bitmap, right + 1, y); ++i)
        ++right;
    return Eye{chosen.top, bottom, (left + right) / 2, (right - left) / 2};
}

// Reads the column downwards as ink, opening, ink, and gives none if any stage runs out of rows.
// Ink on rows 5 to 9 and again at 30 yields the opening 10 to 29. `sizes` holds the smallest and
// largest opening height, and its upper value also limits how far below `first` the bar may begin.
std::optional<CharmArtworkSplitter::EyeColumn>
CharmArtworkSplitter::eyeColumn(const RGBABitmap& bitmap, int x, int first, int bottom, Range sizes) {
    if (x < 0 || x >= bitmap.width) return std::nullopt;
    const int last = std::min(bottom, bitmap.height - 1);
    const int barEnd = std::min(first + sizes.last, last);
    int y = std::max(first, 0);
    while (y <= barEnd && !inkAt(bitmap, x, y))
        ++y;
    if (y > barEnd) return std::nullopt;
    while (y <= last && inkAt(bitmap, x, y))
        ++y;
    if (y > last) return std::nullopt;
    const int openingTop = y;
    while (y <= last && !inkAt(bitmap, x, y))
        ++y;
    if (y > last) return std::nullopt;
    // `y` is now the first inked row under the opening, so the height needs no + 1 and the last
    // clear row is `y - 1`.
    const int height = y - openingTop;
    if (height < sizes.first || height > sizes.last) return std::nullopt;
    // Walls: ink on both sides of the opening's middle row, within the largest opening.
    const int middle = openingTop + height / 2;
    // An opening that runs to the bitmap's edge has no wall there, because pixels outside do not
    // count as ink.
    auto wall = [&](int direction) {
        for (int i = 1; i <= sizes.last; ++i) {
            if (inkAt(bitmap, x + direction * i, middle)) return true;
        }
        return false;
    };
    if (!wall(-1) || !wall(1)) return std::nullopt;
    return EyeColumn{openingTop, y - 1, x};
}

std::optional<CharmArtworkSplitter::SlotRows> CharmArtworkSplitter::slotted(const RGBABitmap& bitmap,
                                                                            const Eye& eye, int top) {
    // The bar is probed on both sides of the centre, where a slot would not have removed it.
    const int off = roundToInt(eye.halfWidth * 0.6);
    std::optional<int> barTop, eyeTop;
    for (int x : {eye.centre - off, eye.centre + off}) {
        if (x < 0 || x >= bitmap.width) continue;
        int y = std::max(top, 0);
        // Strong ink starts the bar, but fainter ink continues it, so a soft lower edge still
        // belongs to the bar.
        while (y < eye.bottom && !strongAt(bitmap, x, y))
            ++y;
        if (y >= eye.bottom) continue;
        const int sideBar = y;
        while (y < eye.bottom && inkAt(bitmap, x, y))
            ++y;
        if (y >= eye.bottom) continue;
        barTop = std::min(barTop.value_or(sideBar), sideBar);
        eyeTop = std::min(eyeTop.value_or(y), y);
    }
    // Both values are set together, so testing one is enough. The bar must be at least two rows
    // high: 48 and 50 pass, 48 and 49 do not.
    if (!barTop || !(*barTop + 1 < *eyeTop)) return std::nullopt;
    return SlotRows{*barTop, *eyeTop};
}

std::optional<CharmArtworkSplitter::SlotSpan> CharmArtworkSplitter::slotSpan(const RGBABitmap& bitmap,
                                                                             const Eye& eye, int top) {
    const auto rows = slotted(bitmap, eye, top);
    if (!rows) return std::nullopt;
    for (int r = rows->barTop; r < rows->eyeTop; ++r) {
        // Looks one and a half half-widths to each side of the eye's centre; a half width of 9
        // gives 9 + 4 = 13 columns.
        const auto gap = clearRun(bitmap, r, eye.centre, eye.halfWidth + eye.halfWidth / 2);
        if (!gap) continue;
        // Only a gap open all the way up is a slot.
        bool open = true;
        // Tests the gap's centre column from `top` down to this row, so a hole enclosed in the bar
        // is passed over and the next row is tried.
        for (int y = std::max(top, 0); y <= r && open; ++y)
            open = clearAt(bitmap, gap->centre, y);
        if (open) return SlotSpan{rows->barTop, rows->eyeTop, gap->width, gap->centre};
    }
    return std::nullopt;
}

std::optional<CharmArtworkSplitter::ClearRun> CharmArtworkSplitter::clearRun(const RGBABitmap& bitmap,
                                                                             int row, int near, int within) {
    if (row < 0 || row >= bitmap.height) return std::nullopt;
    const int lo = std::max(0, near - within), hi = std::min(near + within, bitmap.width - 1);
    if (!(lo < hi)) return std::nullopt;
    int left = -1, right = -1;
    // Finds the outermost strong pixels; only gaps between them count, so clear space beside the
    // bar is not taken for a slot.
    for (int x = lo; x <= hi; ++x) {
        if (!strongAt(bitmap, x, row)) continue;
        if (left < 0) left = x;
        right = x;
    }
    if (left < 0 || left == right) return std::nullopt;
    std::optional<ClearRun> best;
    int x = left + 1;
    while (x < right) {
        if (!clearAt(bitmap, x, row)) {
            ++x;
            continue;
        }
        const int start = x;
        while (x < right && clearAt(bitmap, x, row))
            ++x;
        const int length = x - start;
        // A gap one column wide is ignored.
        if (length < 2) continue;
        // `x` is one past the gap: columns 20 to 25 give centre 22 and width 6. Of two gaps
        // equally near, the left one stays.
        const ClearRun candidate{(start + x - 1) / 2, length};
        if (!best || std::abs(candidate.centre - near) < std::abs(best->centre - near)) best = candidate;
    }
    return best;
}

} // namespace tovrel
