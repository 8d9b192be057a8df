#pragma once

#include "Models/CharmID.h"
#include "Models/CharmSound.h"
#include "Models/Charms/Charm.h"
#include "Models/RopeMotion.h"
#include "Utilities/ChangeSignal.h"

#include <QMimeData>
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

namespace tovrel {

class AccessibilityPreferences;
class CharmImportCoordinator;
class CharmManager;
class SharingService;
struct SharingDevice;
class AudioService;
class FullscreenVideoWatcher;
class SettingsStore;

// What the overlay asks of the services around it (the charm manager, the import coordinator,
// dropped items and sharing, the audio service with its sound rules, the reduced-motion
// preferences and the full-screen video watcher), as callbacks the composition root fills from
// those services. `standalone` gives every one a working form of its own: built-in charms (the
// circle for user-made ones), no sharing device, no studio, no sound, the motion setting alone,
// no video; drops are read by the dropped-items intake.
struct OverlayServices {
    using Path = std::filesystem::path;

    // Charms.
    std::function<CharmRef(const CharmID&)> charm;
    std::function<bool()> isImporting;
    // Opens a dropped picture in the studio; false when it did not.
    std::function<bool(const Path&)> presentStudio;
    // Sharing dropped files: asking (without waiting) which devices can be reached, whether one
    // could at the last answer, which files a device takes, sending.
    std::function<void()> refreshSharing;
    std::function<bool()> canShare;
    std::function<bool(const Path&)> isShareable;
    std::function<bool(const std::vector<Path>&)> share;
    // Whether a picture file can become a charm (by its name).
    std::function<bool(const Path&)> isSupportedPicture;
    // Turns a drop's data into local files; the completion runs on the main thread.
    std::function<void(const QMimeData&, std::function<void(std::vector<Path>)>)> resolveDrop;
    // The content types a drop may carry (MIME names), in order.
    std::vector<std::string> acceptedTypes;

    // Sound.
    std::function<void(CharmSound, double intensity)> play;
    std::function<void()> playEntrance;

    // Motion.
    std::function<MotionPreference()> motionPreference;
    std::function<bool()> systemReducesMotion;
    std::function<bool()> reducesMotion;

    // Full-screen video.
    std::function<void()> startVideoWatch;
    std::function<void()> stopVideoWatch;
    std::function<bool()> videoIsActive;
    ChangeSignal* videoChanged = nullptr;

    static OverlayServices standalone(SettingsStore& settings);

    // Whether a drop offering `formats` carries one of `acceptedTypes` ("image/*" takes every
    // image type).
    bool acceptsDrop(const QStringList& formats) const;

    // The callbacks of one service, filled from it (each service outlives the overlay).
    void use(CharmManager& charms);
    void use(CharmImportCoordinator& importCoordinator);
    void use(SharingService& sharing, std::function<std::optional<SharingDevice>(const std::vector<SharingDevice>&)> choose);
    void use(AudioService& audio);
    void use(AccessibilityPreferences& accessibility);
    void use(FullscreenVideoWatcher& video);
};

} // namespace tovrel
