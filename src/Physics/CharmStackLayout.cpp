#include "Physics/CharmStackLayout.h"

#include <algorithm>
#include <cmath>

namespace tovrel {

namespace {
// Negative values and NaN become 0.
double floorAtZero(double value) { return value > 0 ? value : 0; }
} // namespace

CharmStackLayout CharmStackLayout::resolve(const std::vector<CharmMetrics>& metrics,
                                           const std::vector<double>& beadReach,
                                           const RopeConfiguration& configuration) {
    CharmStackLayout layout;
    const int n = static_cast<int>(std::min(metrics.size(), maximumCharms));
    if (n == 0) return layout;
    const int s = configuration.segmentCount;
    std::vector<int> nodes = RopeConfiguration::Layout::attachments(n, s);

    // Charms placed by their own position along the rope; the last always hangs at the end.
    for (int i = 0; i + 1 < n; ++i) {
        const auto& along = metrics[static_cast<std::size_t>(i)].alongRope;
        if (!along) continue;
        const int lower = i == 0 ? 1 : nodes[static_cast<std::size_t>(i) - 1] + 1;
        const double upper = s - n + i;
        const double wanted = std::round(*along * s);
        // A position that is not a number takes the highest free place.
        const double placed = std::isnan(wanted) ? lower : std::max<double>(lower, std::min(upper, wanted));
        nodes[static_cast<std::size_t>(i)] = static_cast<int>(placed);
    }

    const double scale = RopeConfiguration::Layout::charmScale(n);
    const double unit = configuration.charmReference() * configuration.charmSizeScale;
    const double segment = configuration.segmentLength;
    const double total = s * segment;

    layout.slots.reserve(static_cast<std::size_t>(n));
    double knotAbove = 0;
    for (int i = 0; i < n; ++i) {
        const auto index = static_cast<std::size_t>(i);
        const CharmMetrics& m = metrics[index];
        const int above = i == 0 ? 0 : nodes[index - 1];
        const double gap = (nodes[index] - above) * segment;
        const double available = gap - knotAbove;
        const double roomBelow =
            i + 1 < n ? 0.45 * (nodes[index + 1] - nodes[index]) * segment : configuration.charmHeadroom() / 1.7;

        Slot slot;
        slot.node = nodes[index];
        slot.knotInset = m.knotInset;
        slot.mass = m.mass;
        if (m.alongRope) {
            slot.radius = floorAtZero(m.radiusRatio * total);
            slot.holdsRope = i + 1 < n;
        } else {
            const double reach = index < beadReach.size() && beadReach[index] >= 0 ? beadReach[index] : 0;
            const double fit = available / std::max(kZeroLength, reach + m.knotInset);
            slot.radius = floorAtZero(std::min({m.radiusRatio * unit * scale, roomBelow, 0.45 * gap, fit}));
        }
        slot.beadSpan = floorAtZero(available - slot.radius * slot.knotInset);
        knotAbove = slot.knotRadius();
        layout.slots.push_back(slot);
    }
    return layout;
}

} // namespace tovrel
