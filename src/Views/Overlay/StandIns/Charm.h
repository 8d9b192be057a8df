#pragma once

// STAND-IN: the catalogue's Charm interface and SVG charm, reduced to what the charm drawing
// reads (palette, own cord, artwork, the SVG charm's hook connector). Replaced by the
// catalogue's own types when they land; nothing here is to be extended.

#include "Models/CharmPalette.h"
#include "Models/Charms/CharmArtwork.h"
#include "Utilities/Geometry.h"
#include "Views/Overlay/StandIns/HookConnector.h"

#include <optional>
#include <utility>

namespace tovrel::standin {

class Charm {
public:
    virtual ~Charm() = default;
    virtual CharmPalette palette() const = 0;
    virtual bool hangsByOwnCord() const { return false; }
    virtual CharmArtwork artwork() const = 0;
    virtual CharmArtwork hangingArtwork() const { return artwork(); }
};

// A built-in charm drawn from its SVG picture; hooked ones carry a connector.
class SVGCharm : public Charm {
public:
    struct Connector {
        HookConnector connector;
        Rect body;
    };
    virtual std::optional<Connector> connector() const = 0;
};

} // namespace tovrel::standin
