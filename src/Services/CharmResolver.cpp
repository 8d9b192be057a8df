/*
 * Looks up built-in ids in the catalogue and answers every other id with a newly made circle
 * charm.
 */
#include "Services/CharmResolver.h"

#include "Models/Charms/BuiltInCharms.h"
#include "Models/Charms/CircleCharm.h"

namespace tovrel {

CharmRef resolveCharm(const CharmID& id) {
    if (const auto kind = id.kind()) return BuiltInCharms::charm(*kind);
    return std::make_shared<const CircleCharm>();
}

} // namespace tovrel
