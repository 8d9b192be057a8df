#pragma once

#include "Utilities/Geometry.h"

namespace tovrel::CardPlacement {

enum class Side { below, right, left, overlapping };

struct Placement {
    Point origin; // the card's top-left
    Side side;
    friend bool operator==(const Placement&, const Placement&) = default;
};

// Where a card of `card` size goes beside the charm's `column` inside `area`, all y-down:
// below it, else right or left with its bottom level with the column's, else over it at the
// area's bottom. `gap` separates card and column.
Placement place(Size card, const Rect& column, const Rect& area, double gap);

} // namespace tovrel::CardPlacement
