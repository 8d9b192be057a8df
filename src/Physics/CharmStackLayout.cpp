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

    const double scale = RopeConfiguration::Layout::charmScale(n);
    const double unit = configuration.charmReference() * configuration.charmSizeScale;
    const double segment = configuration.segmentLength;
    const double total = s * segment;
    auto reachOf = [&](std::size_t i) { return i < beadReach.size() && beadReach[i] >= 0 ? beadReach[i] : 0.0; };

    bool placed = false;
    for (int i = 0; i + 1 < n; ++i) placed = placed || metrics[static_cast<std::size_t>(i)].alongRope.has_value();
    if (placed) {
        // Picture parts hang where their picture puts them, and every charm hangs below all
        // charms above it. Each pair is kept as far apart along the rope as the two need, so
        // that neither overlaps the other nor loses its size to the other's knot; on a rope too
        // short for that, one node apart.
        std::vector<double> radius(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) {
            const CharmMetrics& m = metrics[static_cast<std::size_t>(i)];
            double r = m.alongRope ? m.radiusRatio * total : m.radiusRatio * unit * scale;
            if (!m.alongRope && i + 1 == n) r = std::min(r, configuration.charmHeadroom() / 1.7);
            radius[static_cast<std::size_t>(i)] = floorAtZero(r);
        }
        std::vector<int> steps(static_cast<std::size_t>(n), 1);
        int needed = 1;
        for (int i = 1; i < n; ++i) {
            const auto a = static_cast<std::size_t>(i) - 1;
            const auto b = static_cast<std::size_t>(i);
            const bool upperOrdinary = !metrics[a].alongRope;
            const bool lowerOrdinary = !metrics[b].alongRope;
            double gap = radius[a] + radius[b];
            if (upperOrdinary) gap = std::max(gap, radius[a] / 0.45);
            if (lowerOrdinary) {
                gap = std::max({gap, radius[b] / 0.45,
                                radius[a] * metrics[a].knotInset + radius[b] * (reachOf(b) + metrics[b].knotInset)});
            }
            const double links = segment > 0 ? std::ceil(gap / segment - 1e-9) : 1;
            steps[b] = links > 1 && links < s ? static_cast<int>(links) : (links >= s ? s : 1);
            needed += steps[b];
        }
        if (needed > s) std::fill(steps.begin(), steps.end(), 1);
        needed = 1 + (n - 1);
        for (int i = 1; i < n; ++i) needed += steps[static_cast<std::size_t>(i)] - 1;
        // One spare node below each placed charm where the rope has it.
        const int spare = needed < s ? 1 : 0;
        int below = 0; // nodes the charms below need
        std::vector<int> upper(static_cast<std::size_t>(n), s);
        for (int i = n - 1; i >= 0; --i) {
            upper[static_cast<std::size_t>(i)] = i + 1 == n ? s : s - spare - below;
            below += steps[static_cast<std::size_t>(i)];
        }
        for (int i = 0; i + 1 < n; ++i) {
            const auto index = static_cast<std::size_t>(i);
            const int lower = i == 0 ? 1 : nodes[index - 1] + steps[index];
            const auto& along = metrics[index].alongRope;
            double wanted = nodes[index];
            // A position that is not a number takes the highest free place.
            if (along) wanted = std::isnan(*along * s) ? lower : std::round(*along * s);
            nodes[index] = static_cast<int>(std::min<double>(s, std::max<double>(lower, std::min<double>(upper[index], wanted))));
        }
    }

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
            // Below a larger knot than its own cord (a rope too short for its charms), the
            // charm still fits its share of the cord rather than vanishing.
            const double cord = available > 0 ? available : gap;
            const double fit = cord / std::max(kZeroLength, reachOf(index) + m.knotInset);
            slot.radius = floorAtZero(std::min({m.radiusRatio * unit * scale, roomBelow, 0.45 * gap, fit}));
        }
        slot.beadSpan = floorAtZero(available - slot.radius * slot.knotInset);
        knotAbove = slot.knotRadius();
        layout.slots.push_back(slot);
    }
    return layout;
}

} // namespace tovrel
