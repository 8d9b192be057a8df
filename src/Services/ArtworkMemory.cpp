/*
 * Walks the built-in charms, then the store of custom ones, then the studio's finished work, and
 * counts what each gave back. The charms on the rope are read once at the start and decide what is
 * spared.
 */
#include "Services/ArtworkMemory.h"

#include "Models/Charms/BuiltInCharms.h"
#include "Models/Charms/SVGCharm.h"
#include "Services/CharmManager.h"
#include "Services/CustomCharmStore.h"
#include "Utilities/Logger.h"
#include "Utilities/VectorImage.h"

#include <algorithm>

namespace tovrel {

ArtworkMemory::Report ArtworkMemory::reclaim() {
    const std::vector<CharmID> shown = manager_.stack().charms();
    const auto isShown = [&](const CharmID& id) { return std::find(shown.begin(), shown.end(), id) != shown.end(); };
    Report report;
    for (const CharmRef& charm : BuiltInCharms::all()) {
        const auto* vectorCharm = dynamic_cast<const SVGCharm*>(charm.get());
        if (!vectorCharm || !vectorCharm->vector()) continue;
        // The overlay's rasters are kept by the picture itself; only the windows' go.
        report.rasters += vectorCharm->vector()->purgeInterfaceRasters();
        // The shown test comes first, so a charm on the rope never has its document unloaded,
        // though its interface rasters go either way.
        if (!isShown(charm->id()) && vectorCharm->vector()->unloadDocument()) ++report.documents;
    }
    std::unordered_set<UUID> keeping;
    // Only custom charms have a UUID here; built-in ones on the rope add nothing to the set.
    for (const CharmID& id : shown)
        if (const std::optional<UUID> uuid = id.customID()) keeping.insert(*uuid);
    report.importedBitmaps = store_.purgeBitmaps(keeping);
    // Without a studio callback the empty function tests false and is not called.
    report.discardedWorkspace = discardFinishedWork_ && discardFinishedWork_();
    if (!report.isEmpty())
        Logger::overlay().diagnostic([&] {
            return "Reclaimed " + std::to_string(report.rasters) + " rasters, " + std::to_string(report.documents) +
                   " documents, " + std::to_string(report.importedBitmaps) + " imported bitmaps";
        });
    return report;
}

} // namespace tovrel
