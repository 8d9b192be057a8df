#pragma once

#include "Models/CharmBead.h"
#include "Models/CharmMetrics.h"
#include "Models/Charms/Charm.h"
#include "Views/Overlay/RopeCanvasView.h"

#include <optional>
#include <vector>

namespace tovrel {

// What the rope carries and draws of the stored stack, with a 0.28 s blend whenever a slot
// changes charm or size. Picture charms are expanded into their parts, one slot each.
class CharmStackPresenter {
public:
    static constexpr double kTransitionSeconds = 0.28;

    struct Slot {
        CharmRef charm;
        CharmArtwork artwork;
        double size = 1;
        CharmMetrics target;
        CharmMetrics start;
        double progress = 1; // 0 at the start of a transition, 1 settled
        struct Outgoing {
            CharmRef charm;
            CharmArtwork artwork;
        };
        std::optional<Outgoing> outgoing;

        // Smoothstep of the clamped progress.
        double eased() const;
        CharmMetrics currentMetrics() const;
        std::vector<CharmLayer> drawnLayers() const;
        void begin(CharmRef next, double nextSize, bool immediately);
    };

    CharmStackPresenter(const std::vector<CharmRef>& charms, const std::vector<double>& sizes);

    // Returns the parts that newly arrived in a slot, in slot order; an empty list changes nothing.
    std::vector<CharmRef> apply(const std::vector<CharmRef>& charms, const std::vector<double>& sizes,
                                bool immediately);
    // True when any slot was transitioning before the call.
    bool advance(double dt);

    std::vector<CharmRef> charms() const;
    std::vector<CharmMetrics> metrics() const;
    std::vector<std::vector<CharmBead>> beads() const;
    std::vector<std::vector<CharmLayer>> layers() const;
    const std::vector<CharmID>& sourceIDs() const { return sourceIDs_; }
    const std::vector<double>& sourceSizes() const { return sourceSizes_; }
    const std::vector<Slot>& slots() const { return slots_; }

    // A charm's metrics at a place's size.
    static CharmMetrics sized(const Charm& charm, double size);

private:
    static std::vector<Slot> settled(const std::vector<CharmRef>& parts, const std::vector<double>& sizes);
    void setSource(const std::vector<CharmRef>& charms, const std::vector<double>& sizes);

    std::vector<Slot> slots_;
    std::vector<CharmID> sourceIDs_;
    std::vector<double> sourceSizes_;
};

} // namespace tovrel
