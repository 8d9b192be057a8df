/*
 * Turns a charm's picture into one anchor record and remembers it by kind. A lookup tries the
 * mutex-guarded map first; on a miss it measures the body and hook regions and the ink on the
 * body's vertical middle line, then stores the result, even an empty one.
 */
#include "Models/Charms/MeasuredAnchors.h"

#include "Models/Charms/SVGCharm.h"
#include "Utilities/VectorImage.h"

#include <limits>
#include <mutex>
#include <unordered_map>

namespace tovrel {
namespace {

struct Cache {
    std::mutex lock;
    std::unordered_map<CharmKind, std::optional<CharmAnchors::Entry>> entries;
};

Cache& cache() {
    static Cache instance;
    return instance;
}

} // namespace

std::optional<CharmAnchors::Entry> CharmAnchors::measure(const SVGCharm& charm) {
    // Settled before the picture is asked for, so such a charm gets a record even without one; its
    // other fields keep their defaults.
    if (charm.hangsByOwnCord()) {
        Entry entry;
        entry.attachment = Attachment::ownRope;
        return entry;
    }
    const auto& picture = charm.vector();
    if (!picture) return std::nullopt;
    const auto regions = charm.regions();
    if (!regions) return std::nullopt;
    const Rect& body = regions->body;

    const auto topRun = picture->axisInkRun(body);
    auto bottomRun = picture->axisInkLastRun(body);
    double exitX = body.midX();
    // With no ink on the axis the gap is infinite, which forces the fallback below. For a body
    // from 0.1 to 0.9 the limit is 0.064: ink ending at 0.82 leaves 0.08 and switches, ink ending
    // at 0.85 stays on the axis.
    const double gap = bottomRun ? body.maxY() - bottomRun->bottom : std::numeric_limits<double>::infinity();
    // The axis's last ink stops well above the body's lowest edge: leave from the lowest ink instead.
    if (gap > 0.08 * body.height) {
        if (const auto low = picture->lowestInk(body)) {
            if (const auto run = picture->lastInkRun(body, low->x)) {
                // Run and x change together, so the exit point lies on the ink it was measured
                // from; if either search fails, the axis values stand.
                bottomRun = run;
                exitX = low->x;
            }
        }
    }

    Entry entry;
    entry.attachment = regions->hook ? Attachment::ring : Attachment::top;
    entry.hasHook = regions->hook.has_value();
    entry.body = Box{body.minX(), body.minY(), body.width, body.height};
    if (topRun) {
        entry.topAnchor = Point{body.midX(), topRun->top};
        entry.topDepth = topRun->bottom - topRun->top;
    }
    if (bottomRun) {
        entry.bottomExit = Point{exitX, bottomRun->bottom};
        entry.bottomDepth = bottomRun->bottom - bottomRun->top;
    }
    if (const auto& hook = regions->hook) {
        entry.connectorAnchor = Point{hook->centreX, hook->eyeTop};
        entry.hook = Hook{hook->barTop, hook->eyeTop, hook->eyeBottom, hook->centreX, hook->slotWidth};
    }
    return entry;
}

namespace MeasuredAnchors {

std::optional<CharmAnchors::Entry> entry(const SVGCharm& charm) {
    Cache& shared = cache();
    {
        std::lock_guard guard(shared.lock);
        auto it = shared.entries.find(charm.kind());
        // The copy is made while the lock is still held.
        if (it != shared.entries.end()) return it->second;
    }
    auto measured = CharmAnchors::measure(charm);
    std::lock_guard guard(shared.lock);
    shared.entries[charm.kind()] = measured;
    return measured;
}

void reset() {
    Cache& shared = cache();
    std::lock_guard guard(shared.lock);
    shared.entries.clear();
}

} // namespace MeasuredAnchors
} // namespace tovrel
