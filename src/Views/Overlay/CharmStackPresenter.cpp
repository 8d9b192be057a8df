/*
 * Keeps one slot per expanded part and blends a slot whose charm or size changes. apply() sets
 * where a slot is heading and restarts its progress, advance() moves that progress with time, and
 * metrics() and layers() read the blend as it stands. The lists read from the slots share their
 * order, so one index means the same part in each.
 */
#include "Views/Overlay/CharmStackPresenter.h"

#include "Models/Charms/PictureParts.h"

#include <algorithm>

namespace tovrel {

double CharmStackPresenter::Slot::eased() const {
    const double x = clampFinite(progress, 0, 1, 1);
    // Starts and ends with zero slope: progress 0.25 gives 2.5 * 0.0625 = 0.156, and 0.5 gives
    // 0.5.
    return (3 - 2 * x) * x * x;
}

CharmMetrics CharmStackPresenter::Slot::currentMetrics() const {
    return progress < 1 ? CharmMetrics::interpolate(start, target, eased()) : target;
}

std::vector<CharmLayer> CharmStackPresenter::Slot::drawnLayers() const {
    std::vector<CharmLayer> layers;
    const double e = eased();
    // The outgoing charm comes first in the list. Halfway, at e = 0.5, it gets 0.5 and 0.94 while
    // the arriving one gets 0.5 and 0.96.
    if (outgoing && progress < 1) layers.emplace_back(outgoing->charm, outgoing->artwork, 1 - e, 1 - 0.12 * e);
    if (progress < 1) {
        layers.emplace_back(charm, artwork, e, 0.92 + 0.08 * e);
    } else {
        layers.emplace_back(charm, artwork, 1, 1);
    }
    return layers;
}

void CharmStackPresenter::Slot::begin(CharmRef next, double nextSize, bool immediately) {
    // Must come first: currentMetrics() reads the progress and target overwritten below. A change
    // in mid-blend thus goes on from the metrics reached so far, without a jump.
    start = currentMetrics();
    outgoing = immediately ? std::nullopt : std::optional(Outgoing{charm, artwork});
    charm = std::move(next);
    artwork = charm->hangingArtwork();
    size = nextSize;
    target = sized(*charm, size);
    progress = immediately ? 1 : 0;
}

CharmMetrics CharmStackPresenter::sized(const Charm& charm, double size) {
    const CharmMetrics metrics = charm.metrics();
    return size == 1 ? metrics : metrics.scaled(size);
}

CharmStackPresenter::CharmStackPresenter(const std::vector<CharmRef>& charms, const std::vector<double>& sizes) {
    setSource(charms, sizes);
    const auto [parts, partSizes] = PictureParts::expand(charms, sizes);
    slots_ = settled(parts, partSizes);
}

void CharmStackPresenter::setSource(const std::vector<CharmRef>& charms, const std::vector<double>& sizes) {
    sourceIDs_.clear();
    for (const CharmRef& charm : charms)
        sourceIDs_.push_back(charm->id());
    // One size per charm whatever was passed: three charms with sizes {2} give {2, 1, 1}, and
    // surplus sizes are dropped.
    sourceSizes_.assign(charms.size(), 1);
    std::copy_n(sizes.begin(), std::min(sizes.size(), charms.size()), sourceSizes_.begin());
}

std::vector<CharmStackPresenter::Slot> CharmStackPresenter::settled(const std::vector<CharmRef>& parts,
                                                                    const std::vector<double>& sizes) {
    std::vector<Slot> slots;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const double size = i < sizes.size() ? sizes[i] : 1;
        const CharmMetrics metrics = sized(*parts[i], size);
        slots.push_back(Slot{parts[i], parts[i]->hangingArtwork(), size, metrics, metrics, 1, std::nullopt});
    }
    return slots;
}

std::vector<CharmRef> CharmStackPresenter::apply(const std::vector<CharmRef>& charms, const std::vector<double>& sizes,
                                                 bool immediately) {
    // Returns before setSource(), so the stored source stays as it was too.
    if (charms.empty()) return {};
    setSource(charms, sizes);
    const auto [parts, partSizes] = PictureParts::expand(charms, sizes);
    // With another number of parts the old slots cannot be paired with the new ones, so all are
    // rebuilt settled, without a blend, and every part counts as arrived.
    if (parts.size() != slots_.size()) {
        slots_ = settled(parts, partSizes);
        return parts;
    }
    std::vector<CharmRef> arrived;
    for (std::size_t k = 0; k < parts.size(); ++k) {
        Slot& slot = slots_[k];
        const double size = k < partSizes.size() ? partSizes[k] : 1;
        if (slot.charm->id() == parts[k]->id()) {
            // An unchanged slot keeps any blend it is in, so applying the same stack again does
            // not restart it.
            if (slot.size == size) continue;
            // As in begin(), the current metrics are taken before size, target and progress
            // change. The charm stays, so it is not reported as arrived.
            slot.start = slot.currentMetrics();
            slot.size = size;
            slot.target = sized(*slot.charm, size);
            slot.outgoing.reset();
            slot.progress = immediately ? 1 : 0;
        } else {
            slot.begin(parts[k], size, immediately);
            arrived.push_back(parts[k]);
        }
    }
    return arrived;
}

bool CharmStackPresenter::advance(double dt) {
    bool moved = false;
    for (Slot& slot : slots_) {
        if (!(slot.progress < 1)) continue;
        moved = true;
        // dt is in seconds: 0.07 adds a quarter of the blend, and a long step stops at 1.
        slot.progress = std::min(1.0, slot.progress + dt / kTransitionSeconds);
        if (slot.progress >= 1) slot.outgoing.reset();
    }
    // The step that completes a blend still returns true, so the caller learns of the final state.
    return moved;
}

std::vector<CharmRef> CharmStackPresenter::charms() const {
    std::vector<CharmRef> result;
    for (const Slot& slot : slots_)
        result.push_back(slot.charm);
    return result;
}

// During a blend these lie between the old and new values, while charms() and beads() already
// answer for the new charm.
std::vector<CharmMetrics> CharmStackPresenter::metrics() const {
    std::vector<CharmMetrics> result;
    for (const Slot& slot : slots_)
        result.push_back(slot.currentMetrics());
    return result;
}

std::vector<std::vector<CharmBead>> CharmStackPresenter::beads() const {
    std::vector<std::vector<CharmBead>> result;
    for (const Slot& slot : slots_)
        result.push_back(slot.charm->beads());
    return result;
}

std::vector<std::vector<CharmLayer>> CharmStackPresenter::layers() const {
    std::vector<std::vector<CharmLayer>> result;
    for (const Slot& slot : slots_)
        result.push_back(slot.drawnLayers());
    return result;
}

} // namespace tovrel
