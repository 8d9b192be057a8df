#pragma once

#include "Utilities/RGBABitmap.h"

#include <optional>

namespace tovrel {

// Reads of ink (alpha above 40) in small rasters along a charm's hanging axis.
struct InkRuns {
    // Row indices of the first and the last stretch of inked rows; the ends are one past.
    struct Rows {
        int firstTop = 0;
        int firstEnd = 0;
        int lastTop = 0;
        int lastEnd = 0;
        friend constexpr bool operator==(const Rows&, const Rows&) = default;
    };
    // A run of inked columns lower…upper on one row.
    struct Central {
        int row = 0;
        int lower = 0;
        int upper = 0;
        friend constexpr bool operator==(const Central&, const Central&) = default;
    };

    // A row is inked when any of its pixels is; none when no row is.
    static std::optional<Rows> rows(const RGBABitmap& bitmap);
    // From the bottom row up, the first row with a run centred within a quarter of the width
    // of the middle; of that row's such runs, the one nearest the middle (the left on a tie).
    static std::optional<Central> lowestCentral(const RGBABitmap& bitmap);
};

} // namespace tovrel
