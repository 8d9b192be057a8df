// The charm stack on the rope: layout, separation and contacts.
#include "Physics/RopeSimulation.h"

#include <algorithm>

namespace tovrel {

// Keeps the charm stack, its bead lists and the layout resolved from both, and pushes overlapping
// charms apart. The setters return early when nothing changed; otherwise they store the new data,
// refresh the layout, rebuild the beads and wake the simulation. During a step, solveConstraints
// runs the separation after the link passes and counts its largest displacement towards
// convergence, while the stretch clamp runs it again when a charm is held.
void RopeSimulation::setCharmStack(const std::vector<CharmMetrics>& metrics) {
    std::vector<CharmMetrics> next;
    if (metrics.empty()) {
        next = {CharmMetrics::standard()};
    } else {
        const std::size_t kept = std::min(metrics.size(), CharmStackLayout::maximumCharms);
        next.assign(metrics.begin(), metrics.begin() + static_cast<std::ptrdiff_t>(kept));
    }
    if (next == charmStack_) return;
    const bool sameCount = next.size() == charmStack_.size();
    charmStack_ = std::move(next);
    // Contacts are noted by slot pair and stack size, so old notes would be read against the wrong
    // charms.
    contacts_.forget();
    refreshLayout();
    rebuildBeads(sameCount);
    wake();
}

void RopeSimulation::setCharmMetrics(const CharmMetrics& metrics) { setCharmStack({metrics}); }

void RopeSimulation::setBeads(const std::vector<std::vector<CharmBead>>& lists) {
    std::vector<std::vector<CharmBead>> next(lists.size());
    // Only the first list keeps its beads; later ones stay as empty entries. A change in those
    // alone therefore compares equal below and rebuilds nothing.
    if (!lists.empty()) next.front() = lists.front();
    if (next == beadDescriptions_) return;
    beadDescriptions_ = std::move(next);
    refreshLayout();
    rebuildBeads(false);
    wake();
}

void RopeSimulation::refreshLayout() {
    std::vector<double> reach;
    reach.reserve(beadDescriptions_.size());
    for (const auto& list : beadDescriptions_) reach.push_back(CharmBead::reach(list));
    charmLayout_ = CharmStackLayout::resolve(charmStack_, reach, configuration_);
}

void RopeSimulation::noteContact(int first, int second, int count, double depth) {
    contacts_.note(CharmContacts::pairIndex(first, second, count), depth);
}

double RopeSimulation::separateCharms(bool noting, bool heldYields) {
    const auto& slots = charmLayout_.slots;
    const int count = static_cast<int>(slots.size());
    if (count < 2) return 0;
    const int nodes = static_cast<int>(points_.size());
    // Charms shrink with the rope while it reels out.
    const double shrink = std::min(reelFraction_, 1.0);
    double largest = 0;
    for (int i = 0; i < count; ++i) {
        for (int j = i + 1; j < count; ++j) {
            const Slot& a = slots[static_cast<std::size_t>(i)];
            const Slot& b = slots[static_cast<std::size_t>(j)];
            const double minimum = (a.radius + b.radius) * shrink;
            if (a.node < 0 || a.node >= nodes || b.node < 0 || b.node >= nodes) continue;
            // Charms well apart need no square root: the common case at every iteration.
            const Point gap = position(b.node) - position(a.node);
            if (minimum > 0 && gap.magnitudeSquared() > minimum * minimum * (1 + 1e-9)) continue;
            const double distance = gap.magnitude();
            // Depth is taken before this pair is parted, though earlier pairs in the same pass may
            // already have moved either charm.
            if (noting && distance < minimum) noteContact(i, j, count, minimum - distance);
            largest = std::max(largest, separate(a.node, b.node, minimum, heldYields));
        }
    }
    return largest;
}

double RopeSimulation::separate(int a, int b, double minimum, bool heldYields) {
    const int nodes = static_cast<int>(points_.size());
    if (a < 0 || a >= nodes || b < 0 || b >= nodes) return 0;
    auto weight = [&](int i) {
        // A dragged node has an effective inverse mass of 0 and stays put; with heldYields its own
        // inverse mass counts, so it gives way too.
        return heldYields ? points_[static_cast<std::size_t>(i)].inverseMass : effectiveInverseMass(i);
    };
    const double wa = weight(a);
    const double wb = weight(b);
    if (!(wa + wb > 0)) return 0;
    Point& pa = points_[static_cast<std::size_t>(a)].position;
    Point& pb = points_[static_cast<std::size_t>(b)].position;
    const Point d = pb - pa;
    const double m = d.magnitude();
    // Written negated so that a NaN distance also leaves both charms alone.
    if (!(m < minimum)) return 0;
    // Coincident charms part vertically, the upper one moving up.
    const Point n = m > kZeroLength ? d / m : Point{0, 1};
    // Negative here, so a moves back along n and b forward. With minimum 10, distance 8 and
    // weights 1 and 3, c is -0.5: a moves 0.5, b 1.5, and the gap becomes 10.
    const double c = (m - minimum) / (wa + wb);
    const Point moveA = n * (wa * c);
    const Point moveB = n * (wb * c);
    pa += moveA;
    pb -= moveB;
    return std::max(moveA.magnitude(), moveB.magnitude());
}

} // namespace tovrel
