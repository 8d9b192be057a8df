#pragma once

#include "Models/CharmBead.h"
#include "Models/CharmID.h"
#include "Models/CharmMetrics.h"
#include "Models/CharmSound.h"
#include "Models/Charms/CharmArtwork.h"
#include "Utilities/CharmPalette.h"
#include "Utilities/Geometry.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tovrel {

// Everything that hangs on the rope, as the overlay, the simulation, the renderers and the
// menus see it. Charms are immutable values shared as `std::shared_ptr<const Charm>`.
class Charm {
public:
    virtual ~Charm() = default;

    virtual CharmID id() const = 0;
    virtual std::string displayName() const = 0;
    // A system symbol name ("star.fill"); freedesktopIconName maps it for display.
    virtual std::string symbolName() const = 0;
    virtual CharmMetrics metrics() const = 0;
    virtual CharmPalette palette() const = 0;
    virtual CharmSound sound() const { return CharmSound::soft; }
    // The beads strung on the cord above the charm, in charm radii.
    virtual std::vector<CharmBead> beads() const { return {}; }
    // The charm's picture contains the cord it hangs by.
    virtual bool hangsByOwnCord() const { return false; }
    // Where the cord enters the charm: distance from the centre, charm radii.
    virtual double cordInset() const { return metrics().knotInset; }
    // How far above the centre the rope meets the top attachment, charm radii.
    virtual std::optional<double> ropeMeetsInset() const { return std::nullopt; }
    // How deep that attachment is, charm radii.
    virtual std::optional<double> ropeMeetsDepth() const { return std::nullopt; }
    // Where the rope leaves the bottom, as an offset from the centre in charm radii.
    virtual std::optional<Point> ropeLeavesOffset() const { return std::nullopt; }
    // The charm as drawn in previews, lists and cards.
    virtual CharmArtwork artwork() const = 0;
    // The charm as drawn hanging on the rope.
    virtual CharmArtwork hangingArtwork() const { return artwork(); }

protected:
    Charm() = default;
    Charm(const Charm&) = default;
    Charm& operator=(const Charm&) = default;
};

using CharmRef = std::shared_ptr<const Charm>;

} // namespace tovrel
