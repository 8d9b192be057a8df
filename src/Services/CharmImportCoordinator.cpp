/*
 * Sits between the dialogs, the charm manager and the studio: it checks or confirms a request
 * first, and only then starts an import or a deletion.
 */
#include "Services/CharmImportCoordinator.h"

#include "Platform/CharmDialogs.h"
#include "Services/CharmImageProcessor.h"
#include "Services/CharmManager.h"
#include "Services/StudioHandoff.h"
#include "Utilities/Logger.h"

#include <memory>

namespace tovrel {

void CharmImportCoordinator::importFromOpenPanel() {
    if (const std::optional<std::filesystem::path> picture = dialogs_.chooseImage()) presentStudio(*picture);
}

bool CharmImportCoordinator::presentStudio(const std::optional<std::filesystem::path>& picture) {
    if (picture && !CharmImageProcessor::isSupported(*picture)) {
        dialogs_.presentError(CharmImageError::unsupportedType(picture->filename().string()).localizedDescription(),
                              "Couldn't Open Image");
        return false;
    }
    // Importing lasts until the studio reports that it has the picture.
    auto activity = std::make_shared<CharmManager::ImportActivity>();
    if (picture) *activity = charmManager_.beginImport();
    studio_.present(picture, [activity] { activity->end(); });
    return true;
}

void CharmImportCoordinator::deleteCharm(const CharmID& id) {
    // Built-in charms have no custom id and are ignored silently, as is an id without a record;
    // the user is asked only about a charm that exists.
    const std::optional<UUID> uuid = id.customID();
    if (!uuid) return;
    const std::optional<CustomCharmEntry> entry = charmManager_.customEntry(*uuid);
    if (!entry || !dialogs_.confirmDelete(entry->name)) return;
    try {
        charmManager_.deleteCharm(*uuid);
    } catch (const std::exception& failure) {
        Logger::overlay().error(std::string("Delete failed: ") + failure.what());
        dialogs_.presentError(failure.what(), "Couldn't Delete Charm");
    }
}

} // namespace tovrel
