#pragma once

#include "Models/CharmKind.h"
#include "Models/Charms/Charm.h"

#include <vector>

namespace tovrel {

// The process-wide list of the built-in charms, made once from the bundle's artwork. Every
// lookup hands out these same charms, so a kind's picture and its caches are shared by all.
namespace BuiltInCharms {

// One SVG charm per catalogue row, in catalogue order.
const std::vector<CharmRef>& all();

// The kind's charm; a new default circle charm if the kind had no row.
CharmRef charm(CharmKind kind);

} // namespace BuiltInCharms
} // namespace tovrel
