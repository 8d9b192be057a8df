#pragma once

#include "Models/CharmID.h"
#include "Models/CharmKind.h"
#include "Models/GlowLevel.h"
#include "Models/InteractionMode.h"
#include "Models/RopeMotion.h"
#include "Models/RopePhysics.h"
#include "Models/WindowMode.h"
#include "Services/LaunchAtLoginService.h"
#include "Services/SettingsStore.h"
#include "Services/UpdateChecking.h"
#include "Utilities/ChangeSignal.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <memory>
#include <string>

namespace tovrel {

class Charm; // drawn by the About page only, so the model stays free of the artwork
class CharmManager;
using CharmRef = std::shared_ptr<const Charm>;

// The catalogue texts of a built-in charm that the About page quotes.
struct CharmFactText {
    std::string name;
    std::string region;
    std::string description;
};

// The bridge between the settings document and the Appearance and About pages: every setting
// as a plain property, every change through exactly one settings update. Nothing is cached, so
// each read reflects the document of that moment. Main thread only.
class SettingsViewModel {
public:
    struct Collaborators {
        SettingsStore& settingsStore;
        LaunchAtLoginManaging& launchAtLogin;
        // The charm manager's selection (the bottom charm) and its resolved charm.
        std::function<CharmID()> selection;
        std::function<CharmRef()> current;
        // The catalogue texts of a built-in charm; none when the catalogue has no entry.
        std::function<std::optional<CharmFactText>(CharmKind)> catalogueEntry;
        UpdateChecking* updateManager = nullptr; // none: the update members give nothing
        std::function<void()> showWelcome;
        CharmManager* charmManager = nullptr; // what the About page uses of it; not read here
    };

    // The setters clamp to the ranges of OverlaySettings and AppSettings; a value that is not
    // a number changes nothing.
    explicit SettingsViewModel(Collaborators collaborators);
    SettingsViewModel(const SettingsViewModel&) = delete;
    SettingsViewModel& operator=(const SettingsViewModel&) = delete;

    bool isOverlayVisible() const;
    void setOverlayVisible(bool value);
    WindowMode windowMode() const;
    void setWindowMode(WindowMode value);
    bool launchesAtLogin() const;
    void setLaunchesAtLogin(bool value); // through the login-item service, never assigned directly
    bool hidesDuringFullscreenVideo() const;
    void setHidesDuringFullscreenVideo(bool value);
    bool soundEffectsEnabled() const;
    void setSoundEffectsEnabled(bool value);
    double soundVolume() const;
    void setSoundVolume(double value); // 0…1
    MotionPreference motion() const;
    void setMotion(MotionPreference value);
    bool startupAnimation() const;
    void setStartupAnimation(bool value);
    bool airdropOnDrop() const;
    void setAirdropOnDrop(bool value);
    double horizontalOffset() const;
    void setHorizontalOffset(double value);
    double verticalOffset() const;
    void setVerticalOffset(double value);
    double charmSize() const;
    void setCharmSize(double value);
    double opacity() const;
    void setOpacity(double value);
    double ropeLength() const;
    void setRopeLength(double value);
    RopePhysics ropePhysics() const;
    void setRopePhysics(RopePhysics value);
    InteractionMode interaction() const;
    void setInteraction(InteractionMode value);
    GlowLevel glow() const;
    void setGlow(GlowLevel value);
    const std::string& displayName() const;

    // The sentence of the last failed login-item change; none after a success.
    const std::optional<std::string>& launchAtLoginError() const { return launchAtLoginError_; }
    // An entrance charm hangs in a shown slot of the stored rope.
    bool offersStartupAnimation() const;

    std::int64_t launchCount() const;
    std::int64_t charmsHung() const;
    std::int64_t swingsSurvived() const;
    std::int64_t secretsFound() const;
    void recordSecretFound();

    // "Version 1.0.0 (1)".
    std::string versionDescription() const;
    std::optional<std::chrono::system_clock::time_point> lastUpdateCheckDate() const;
    void checkForUpdates();
    // "name · region — description" of the selected built-in charm; none for a custom charm.
    std::optional<std::string> currentCharmFact() const;
    CharmRef previewCharm() const;
    std::string appName() const { return "Tovrel"; }
    std::string copyright() const;
    const std::function<void()>& showWelcome() const { return showWelcome_; }

    // Stores the cleaned name; false, changing nothing, when nothing is left after cleaning.
    bool rename(const std::string& proposed);
    // Anchor and both offsets back to the shipped look.
    void resetPosition();
    // The whole overlay record back to the shipped look; sound, login item and name stay.
    void resetAppearance();

    SettingsStore& settingsStore() { return store_; }
    CharmManager* charmManager() const { return charmManager_; }
    // Emitted when the document changes (through the store) or the login-item error changes.
    ChangeSignal& changed() { return changed_; }

private:
    const AppSettings& settings() const { return store_.settings(); }
    void overlayUpdate(const std::function<void(OverlaySettings&)>& change);
    void setFlag(bool OverlaySettings::*field, bool value);
    void setNumber(double OverlaySettings::*field, double value, double (*clamp)(double));

    SettingsStore& store_;
    LaunchAtLoginManaging& launchAtLogin_;
    std::function<CharmID()> selection_;
    std::function<CharmRef()> current_;
    std::function<std::optional<CharmFactText>(CharmKind)> catalogueEntry_;
    UpdateChecking* updateManager_;
    std::function<void()> showWelcome_;
    CharmManager* charmManager_;
    std::optional<std::string> launchAtLoginError_;
    ChangeSignal changed_;
    ChangeSignal::Subscription storeSubscription_;
};

} // namespace tovrel
