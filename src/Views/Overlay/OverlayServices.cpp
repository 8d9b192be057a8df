/*
 * Builds the set of callbacks through which the overlay reaches the rest of the program.
 * `standalone` fills every callback with a form that needs nothing but the settings store, and
 * each `use` overload then overwrites the group that one service can answer, leaving the other
 * callbacks as they were. The callbacks refer to the store and the services by reference, so these
 * must outlive every copy of the set. `acceptsDrop` is answered here directly, from the type list
 * that `standalone` fills and no `use` changes.
 */
#include "Views/Overlay/OverlayServices.h"

#include "Services/AccessibilityPreferences.h"
#include "Services/AudioService.h"
#include "Models/Charms/BuiltInCharms.h"
#include "Models/Charms/CircleCharm.h"
#include "Platform/SharingService.h"
#include "Platform/XdgAppFolders.h"
#include "Services/AirDropService.h"
#include "Services/CharmImageProcessor.h"
#include "Services/CharmImportCoordinator.h"
#include "Services/CharmManager.h"
#include "Services/DroppedItems.h"
#include "Utilities/AppConstants.h"
#include "Services/FullscreenVideoWatcher.h"
#include "Services/SettingsStore.h"
#include "Utilities/Logger.h"


namespace tovrel {

OverlayServices OverlayServices::standalone(SettingsStore& settings) {
    OverlayServices s;
    s.charm = [](const CharmID& id) -> CharmRef {
        // An id without a built-in kind gets the one shared circle, made on first use, so repeated
        // look-ups return the same object.
        if (const auto kind = id.kind()) return BuiltInCharms::charm(*kind);
        static const CharmRef circle = std::make_shared<const CircleCharm>();
        return circle;
    };
    s.isImporting = [] { return false; };
    // No studio yet: the picture is noted and the drop reported as not handed on.
    s.presentStudio = [](const Path& path) {
        Logger::overlay().notice("Dropped picture for the studio: " + path.filename().string());
        return false;
    };
    s.refreshSharing = [] {};
    s.canShare = [] { return false; };
    s.isShareable = [](const Path& path) { return AirDropService::isSupported(path); };
    s.share = [](const std::vector<Path>&) { return false; };
    s.isSupportedPicture = [](const Path& path) { return CharmImageProcessor::isSupported(path); };
    // Worked out once and captured by value, so the callback holds its own path and needs nothing
    // from this call afterwards.
    const Path drops = DroppedItems::folder(XdgAppFolders(AppConstants::bundleIdentifier()));
    s.resolveDrop = [drops](const QMimeData& data, std::function<void(std::vector<Path>)> done) {
        DroppedItems::resolve(data, drops, std::move(done));
    };
    for (const QString& type : DroppedItems::acceptedTypes())
        s.acceptedTypes.push_back(type.toStdString());
    s.play = [](CharmSound, double) {};
    s.playEntrance = [] {};
    s.motionPreference = [&settings] { return settings.settings().overlay.motion; };
    s.systemReducesMotion = [] { return false; };
    s.reducesMotion = [&settings] {
        // The system's wish is passed as false, in step with `systemReducesMotion` above; the
        // setting is read at every call, so a change counts without refilling the callback.
        return resolve(settings.settings().overlay.motion, false) == RopeMotion::reduced;
    };
    s.startVideoWatch = [] {};
    s.stopVideoWatch = [] {};
    s.videoIsActive = [] { return false; };
    return s;
}

bool OverlayServices::acceptsDrop(const QStringList& formats) const {
    for (const std::string& type : acceptedTypes) {
        const QString accepted = QString::fromStdString(type);
        for (const QString& format : formats) {
            if (accepted.endsWith(QLatin1String("/*"))
                    ? format.startsWith(accepted.left(accepted.size() - 1), Qt::CaseInsensitive)
                    : format.compare(accepted, Qt::CaseInsensitive) == 0)
                return true;
        }
    }
    return false;
}

void OverlayServices::use(CharmManager& charms) {
    charm = [&charms](const CharmID& id) { return charms.charm(id); };
    isImporting = [&charms] { return charms.isImporting(); };
}

void OverlayServices::use(CharmImportCoordinator& importCoordinator) {
    presentStudio = [&importCoordinator](const Path& path) { return importCoordinator.presentStudio(path); };
}

void OverlayServices::use(SharingService& sharing,
                          std::function<std::optional<SharingDevice>(const std::vector<SharingDevice>&)> choose) {
    refreshSharing = [&sharing] { sharing.refreshDevices(); };
    canShare = [&sharing] { return AirDropService::canShare(sharing); };
    // `choose` is copied into the callback because the parameter ends with this call, while the
    // service is held by reference.
    share = [&sharing, choose](const std::vector<Path>& files) { return AirDropService::send(files, sharing, choose); };
}

void OverlayServices::use(AudioService& audio) {
    play = [&audio](CharmSound sound, double intensity) { audio.play(sound, intensity); };
    playEntrance = [&audio] { audio.playEntrance(); };
}

void OverlayServices::use(AccessibilityPreferences& accessibility) {
    motionPreference = [&accessibility] { return accessibility.preference(); };
    systemReducesMotion = [&accessibility] { return accessibility.systemReducesMotion(); };
    reducesMotion = [&accessibility] { return accessibility.reducesMotion(); };
}

void OverlayServices::use(FullscreenVideoWatcher& video) {
    startVideoWatch = [&video] { video.start(); };
    stopVideoWatch = [&video] { video.stop(); };
    videoIsActive = [&video] { return video.isActive(); };
    // Only the address is kept. It stays null when no watcher is used, and the window controller
    // then builds no video stream.
    videoChanged = &video.changed();
}

} // namespace tovrel
