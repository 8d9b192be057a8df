#include "Views/Overlay/OverlayServices.h"

#include "Services/AccessibilityPreferences.h"
#include "Services/AudioService.h"
#include "Models/Charms/BuiltInCharms.h"
#include "Models/Charms/CircleCharm.h"
#include "Services/FullscreenVideoWatcher.h"
#include "Services/SettingsStore.h"

#include <QUrl>
#include <algorithm>
#include <array>
#include <cctype>

namespace tovrel {

OverlayServices OverlayServices::standalone(SettingsStore& settings) {
    OverlayServices s;
    s.charm = [](const CharmID& id) -> CharmRef {
        if (const auto kind = id.kind()) return BuiltInCharms::charm(*kind);
        return std::make_shared<const CircleCharm>();
    };
    s.isImporting = [] { return false; };
    s.presentStudio = [](const Path&) { return false; };
    s.canShare = [] { return false; };
    s.isShareable = [](const Path& path) { return std::filesystem::exists(path); };
    s.share = [](const std::vector<Path>&) { return false; };
    s.isSupportedPicture = [](const Path& path) {
        std::string extension = path.extension().string();
        std::transform(extension.begin(), extension.end(), extension.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        static constexpr std::array<std::string_view, 8> kPictures = {".png", ".jpg", ".jpeg", ".webp",
                                                                      ".heic", ".heif", ".svg", ".gif"};
        return std::find(kPictures.begin(), kPictures.end(), extension) != kPictures.end();
    };
    s.resolveDrop = [](const QMimeData& data, std::function<void(std::vector<Path>)> done) {
        std::vector<Path> files;
        for (const QUrl& url : data.urls())
            if (url.isLocalFile()) files.emplace_back(url.toLocalFile().toStdString());
        done(std::move(files));
    };
    s.acceptedTypes = {"text/uri-list"};
    s.play = [](CharmSound, double) {};
    s.playEntrance = [] {};
    s.motionPreference = [&settings] { return settings.settings().overlay.motion; };
    s.systemReducesMotion = [] { return false; };
    s.reducesMotion = [&settings] {
        return resolve(settings.settings().overlay.motion, false) == RopeMotion::reduced;
    };
    s.startVideoWatch = [] {};
    s.stopVideoWatch = [] {};
    s.videoIsActive = [] { return false; };
    return s;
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
    videoChanged = &video.changed();
}

} // namespace tovrel
