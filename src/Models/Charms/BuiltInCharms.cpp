/*
 * Builds the shared list of built-in charms, one per catalogue entry with its vector artwork, and
 * finds single charms in it by identity.
 */
#include "Models/Charms/BuiltInCharms.h"

#include "Models/Charms/CircleCharm.h"
#include "Models/Charms/SVGArtworkSource.h"
#include "Models/Charms/SVGCharm.h"
#include "Utilities/VectorImage.h"

namespace tovrel {

std::vector<CharmRef> CollectionCharmCatalog::charms(const SVGArtworkSource& source) {
    std::vector<CharmRef> charms;
    charms.reserve(entries().size());
    for (const Entry& row : entries())
        charms.push_back(std::make_shared<const SVGCharm>(row, source.vectorImage(row.kind)));
    return charms;
}

namespace BuiltInCharms {

const std::vector<CharmRef>& all() {
    // Built on the first call and kept, so the artwork source is resolved once.
    static const std::vector<CharmRef> charms =
        CollectionCharmCatalog::charms(SVGArtworkSource::resolveDefault());
    return charms;
}

CharmRef charm(CharmKind kind) {
    const CharmID wanted = CharmID::builtIn(kind);
    for (const CharmRef& candidate : all()) {
        if (candidate->id() == wanted) return candidate;
    }
    // A kind with no catalogue entry still gets a charm, a new circle each call, never null.
    return std::make_shared<const CircleCharm>();
}

} // namespace BuiltInCharms
} // namespace tovrel
