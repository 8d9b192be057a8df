#pragma once

#include "Utilities/CharmArtworkRegions.h"
#include "Utilities/RGBABitmap.h"

#include <optional>
#include <vector>

namespace tovrel {

class VectorImage;

// Splits a charm picture into body, beads, knot line and hook from its pixels. Only `split`
// touches a picture; everything else is pure analysis of bitmaps, public so it can be tested
// on small drawn bitmaps. Rows and columns are pixel indices, row 0 at the top.
struct CharmArtworkSplitter {
    // Leftmost and rightmost inked column of a row and their span; all 0 for an empty row.
    struct RowExtent {
        int minX = 0;
        int maxX = 0;
        int width = 0;
        friend constexpr bool operator==(const RowExtent&, const RowExtent&) = default;
    };
    // A block of consecutive rows, first…last, with the columns minX…maxX they span.
    struct Run {
        int first = 0;
        int last = 0;
        int minX = 0;
        int maxX = 0;
        friend constexpr bool operator==(const Run&, const Run&) = default;
    };
    // Inclusive ranges of rows or columns.
    struct Range {
        int first = 0;
        int last = 0;
        friend constexpr bool operator==(const Range&, const Range&) = default;
    };
    // The hook in pixels; eyeBottom is one past the eye's last clear row.
    struct HookRows {
        int barTop = 0;
        int eyeTop = 0;
        int eyeBottom = 0;
        int centre = 0; // column
        int slot = 0;   // slot width in pixels, 0 for none
        friend constexpr bool operator==(const HookRows&, const HookRows&) = default;
    };
    struct Attachment {
        int knot = 0; // row
        std::optional<HookRows> hook;
        friend constexpr bool operator==(const Attachment&, const Attachment&) = default;
    };
    // An eye's opening: first and last clear row, centre column and half width in pixels.
    struct Eye {
        int top = 0;
        int bottom = 0;
        int centre = 0;
        int halfWidth = 0;
        friend constexpr bool operator==(const Eye&, const Eye&) = default;
    };
    // One column's evidence of an eye: the opening's first and last clear row on column x.
    struct EyeColumn {
        int top = 0;
        int bottom = 0;
        int x = 0;
        friend constexpr bool operator==(const EyeColumn&, const EyeColumn&) = default;
    };
    struct SlotSpan {
        int barTop = 0;
        int eyeTop = 0;
        int width = 0;
        int centre = 0;
        friend constexpr bool operator==(const SlotSpan&, const SlotSpan&) = default;
    };
    struct SlotRows {
        int barTop = 0;
        int eyeTop = 0;
        friend constexpr bool operator==(const SlotRows&, const SlotRows&) = default;
    };
    struct ClearRun {
        int centre = 0;
        int width = 0;
        friend constexpr bool operator==(const ClearRun&, const ClearRun&) = default;
    };
    struct BodyAndBeads {
        Rect body;
        std::vector<Rect> beads;
        friend bool operator==(const BodyAndBeads&, const BodyAndBeads&) = default;
    };

    // The regions of a picture; `bodyRun` none means `beadCount`. Rasterises the whole
    // picture at 320 px and the body's top finer. None for bad numbers or too few solid runs.
    static std::optional<CharmArtworkRegions> split(const VectorImage& picture, int beadCount,
                                                    std::optional<int> bodyRun, bool cordDrawn, bool hook);

    // Steps of the split over the square whole-picture raster (its width is the unit side).
    static std::optional<BodyAndBeads> bodyAndBeads(const RGBABitmap& raster, double contentWidth,
                                                    int beadCount, int bodyRun, bool cordDrawn);
    // Sets the knot line and hook from the raster of the body's top window.
    static void attach(CharmArtworkRegions& regions, const RGBABitmap& window, const Rect& windowRegion,
                       double scale, bool hook);

    static std::vector<RowExtent> rowProfile(const RGBABitmap& bitmap);
    // Maximal blocks of rows wider than `minimumWidth`.
    static std::vector<Run> solidRuns(const std::vector<RowExtent>& rows, double minimumWidth);
    // Tightens a run to the rows at least a quarter as wide as its widest.
    static Run trim(const Run& run, const std::vector<RowExtent>& rows);
    static Rect unitRect(const Run& run, double side);

    // Where the rope attaches within `rows` around column `centre`; `scale` is pixels per unit.
    static Attachment attachment(const RGBABitmap& bitmap, Range rows, int centre, double scale, bool hook);
    static int hookCentre(const RGBABitmap& bitmap, Range rows, Range wide, int fallback);
    static std::optional<Eye> eye(const RGBABitmap& bitmap, int top, Range rows, int centre, double scale);
    static std::optional<EyeColumn> eyeColumn(const RGBABitmap& bitmap, int x, int first, int bottom,
                                              Range sizes);
    static std::optional<SlotRows> slotted(const RGBABitmap& bitmap, const Eye& eye, int top);
    static std::optional<SlotSpan> slotSpan(const RGBABitmap& bitmap, const Eye& eye, int top);
    static std::optional<ClearRun> clearRun(const RGBABitmap& bitmap, int row, int near, int within);
};

} // namespace tovrel
