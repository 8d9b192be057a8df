#include "Utilities/CharmArtworkRegions.h"

#include <algorithm>

namespace tovrel {

namespace {
double largerSide(const Rect& body) {
    return std::max(body.width, body.height);
}
} // namespace

double CharmArtworkRegions::topInset() const {
    const double s = largerSide(body);
    return s > 0 ? body.height / s : 1;
}

double CharmArtworkRegions::cordInset() const {
    const double s = largerSide(body);
    if (!(s > 0)) return 1;
    // A knot above the body counts as the body's top, one below it as the body's bottom.
    const double knot = clampFinite(knotY.value_or(body.minY()), body.minY(), body.maxY(), body.minY());
    return 2 * (body.midY() - knot) / s;
}

double CharmArtworkRegions::knotInset() const {
    const double s = largerSide(body);
    if (!(s > 0)) return 1;
    return std::min(body.height / s, std::max(0.12, cordInset()));
}

} // namespace tovrel
