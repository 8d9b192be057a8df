#pragma once

#include "Views/Overlay/StandIns/Charm.h"

#include <optional>

namespace tovrel::standin {

// The connector and body of a charm that hangs by a hook: only SVG charms whose picture has one.
inline std::optional<SVGCharm::Connector> hookedConnector(const Charm* charm) {
    const auto* svg = dynamic_cast<const SVGCharm*>(charm);
    return svg ? svg->connector() : std::nullopt;
}

} // namespace tovrel::standin
