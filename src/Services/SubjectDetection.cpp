/*
 * Picks a rendered cut-out by instance number, or gives nothing.
 */
#include "Services/SubjectDetection.h"

namespace tovrel {

std::optional<QImage> SubjectDetection::cutout(std::optional<int> instance) const {
    if (!hasSubject()) return std::nullopt;
    if (!instance) {
        if (cutouts.empty()) return std::nullopt;
        return cutouts.front();
    }
    // Entry 0 is the combined picture, so with three entries only 1 and 2 pass.
    if (*instance < 1 || *instance >= static_cast<int>(cutouts.size())) return std::nullopt;
    return cutouts[static_cast<std::size_t>(*instance)];
}

} // namespace tovrel
