#pragma once

#include "Models/CharmID.h"
#include "Models/Charms/Charm.h"

namespace tovrel {

// The one place an identity becomes a charm, until the charm manager takes this over: a
// built-in identity gives the catalogue's charm, a custom one the default circle charm (no
// store of user-made charms exists yet).
CharmRef resolveCharm(const CharmID& id);

} // namespace tovrel
