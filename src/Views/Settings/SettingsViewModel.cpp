/*
 * Stands between the settings controls and the settings store: getters read through settings(),
 * and setters write through the store's update call. A change in the store comes back through the
 * subscription made in the constructor and is passed on to this object's own listeners. Overlay
 * setters funnel through overlayUpdate, with setFlag and setNumber on top for plain booleans and
 * clamped doubles. The login item differs, since the system is changed first and the store then
 * records the outcome. Charm facts, the preview and update checks come from collaborators that may
 * be absent.
 */
#include "Views/Settings/SettingsViewModel.h"

#include "Models/IntroTable.h"
#include "Utilities/AppConstants.h"
#include "Utilities/Logger.h"

#include <cmath>
#include <exception>

namespace tovrel {

// The store callback holds a bare `this`, so it must not run once this object is gone, and the
// object must stay at one address while subscribed.
SettingsViewModel::SettingsViewModel(Collaborators c)
    : store_(c.settingsStore), launchAtLogin_(c.launchAtLogin), selection_(std::move(c.selection)),
      current_(std::move(c.current)), catalogueEntry_(std::move(c.catalogueEntry)),
      updateManager_(c.updateManager), showWelcome_(std::move(c.showWelcome)), charmManager_(c.charmManager),
      storeSubscription_(store_.changed().subscribe([this] { changed_.notify(); })) {}

// Narrows an update of all settings to the overlay part. The lambdas here and in the setters
// capture their arguments by reference, so they rely on the store running them before update
// returns.
void SettingsViewModel::overlayUpdate(const std::function<void(OverlaySettings&)>& change) {
    store_.update([&](AppSettings& s) { change(s.overlay); });
}

// The member pointer picks which boolean is written, so one body serves each plain overlay switch.
void SettingsViewModel::setFlag(bool OverlaySettings::*field, bool value) {
    overlayUpdate([&](OverlaySettings& o) { o.*field = value; });
}

// NaN is dropped before the clamp, because it compares false with everything and a clamp built
// from comparisons could let it through into the stored settings. Infinities do go on to the
// clamp, which decides what is stored.
void SettingsViewModel::setNumber(double OverlaySettings::*field, double value, double (*clamp)(double)) {
    if (std::isnan(value)) return;
    overlayUpdate([&](OverlaySettings& o) { o.*field = clamp(value); });
}

bool SettingsViewModel::isOverlayVisible() const { return settings().overlay.isEnabled; }
void SettingsViewModel::setOverlayVisible(bool value) { setFlag(&OverlaySettings::isEnabled, value); }

WindowMode SettingsViewModel::windowMode() const { return settings().overlay.windowMode; }
void SettingsViewModel::setWindowMode(WindowMode value) {
    overlayUpdate([&](OverlaySettings& o) { o.windowMode = value; });
}

bool SettingsViewModel::launchesAtLogin() const { return settings().launchAtLogin; }
// Changes the system's login item first and the stored flag last, so the flag can follow what
// really happened. If turning it on throws and the system still reports it off, the error text is
// kept and false is stored, not the requested true.
void SettingsViewModel::setLaunchesAtLogin(bool value) {
    std::optional<std::string> failure;
    try {
        launchAtLogin_.setEnabled(value);
    } catch (const std::exception& error) {
        failure = error.what();
    }
    if (failure) Logger::settings().error("Login item change failed: " + *failure);
    // Comparing the optionals covers both directions: a new or different failure is announced, and
    // so is the first success after one, which clears the old message. The same failure twice in a
    // row gives no second notice. Listeners called here still find the old stored flag, as the
    // store is updated below.
    if (failure != launchAtLoginError_) {
        launchAtLoginError_ = failure;
        changed_.notify();
    }
    // After a failure the switch shows what the system really has.
    const bool stored = failure ? launchAtLogin_.isEnabled() : value;
    store_.update([&](AppSettings& s) { s.launchAtLogin = stored; });
}

bool SettingsViewModel::hidesDuringFullscreenVideo() const { return settings().overlay.hidesDuringFullscreenVideo; }
void SettingsViewModel::setHidesDuringFullscreenVideo(bool value) { setFlag(&OverlaySettings::hidesDuringFullscreenVideo, value); }

bool SettingsViewModel::soundEffectsEnabled() const { return settings().soundEffectsEnabled; }
void SettingsViewModel::setSoundEffectsEnabled(bool value) {
    store_.update([&](AppSettings& s) { s.soundEffectsEnabled = value; });
}

double SettingsViewModel::soundVolume() const { return settings().soundVolume; }
// Volume lies outside the overlay settings, so setNumber can't reach it and its NaN check and
// clamp are repeated here.
void SettingsViewModel::setSoundVolume(double value) {
    if (std::isnan(value)) return;
    store_.update([&](AppSettings& s) { s.soundVolume = AppSettings::clampedVolume(value); });
}

MotionPreference SettingsViewModel::motion() const { return settings().overlay.motion; }
void SettingsViewModel::setMotion(MotionPreference value) {
    overlayUpdate([&](OverlaySettings& o) { o.motion = value; });
}

bool SettingsViewModel::startupAnimation() const { return settings().overlay.startupAnimation; }
void SettingsViewModel::setStartupAnimation(bool value) { setFlag(&OverlaySettings::startupAnimation, value); }

bool SettingsViewModel::airdropOnDrop() const { return settings().overlay.airdropOnDrop; }
void SettingsViewModel::setAirdropOnDrop(bool value) { setFlag(&OverlaySettings::airdropOnDrop, value); }

double SettingsViewModel::horizontalOffset() const { return settings().overlay.horizontalOffset; }
void SettingsViewModel::setHorizontalOffset(double value) { setNumber(&OverlaySettings::horizontalOffset, value, OverlaySettings::clampedHorizontalOffset); }

double SettingsViewModel::verticalOffset() const { return settings().overlay.verticalOffset; }
void SettingsViewModel::setVerticalOffset(double value) { setNumber(&OverlaySettings::verticalOffset, value, OverlaySettings::clampedVerticalOffset); }

double SettingsViewModel::charmSize() const { return settings().overlay.charmSize; }
void SettingsViewModel::setCharmSize(double value) { setNumber(&OverlaySettings::charmSize, value, OverlaySettings::clampedCharmSize); }

double SettingsViewModel::opacity() const { return settings().overlay.opacity; }
void SettingsViewModel::setOpacity(double value) { setNumber(&OverlaySettings::opacity, value, OverlaySettings::clampedOpacity); }

double SettingsViewModel::ropeLength() const { return settings().overlay.ropeLength; }
void SettingsViewModel::setRopeLength(double value) { setNumber(&OverlaySettings::ropeLength, value, OverlaySettings::clampedRopeLength); }

RopePhysics SettingsViewModel::ropePhysics() const { return settings().overlay.ropePhysics; }
void SettingsViewModel::setRopePhysics(RopePhysics value) {
    overlayUpdate([&](OverlaySettings& o) { o.ropePhysics = value; });
}

InteractionMode SettingsViewModel::interaction() const { return settings().overlay.interaction; }
void SettingsViewModel::setInteraction(InteractionMode value) {
    overlayUpdate([&](OverlaySettings& o) { o.interaction = value; });
}

GlowLevel SettingsViewModel::glow() const { return settings().overlay.glow; }
void SettingsViewModel::setGlow(GlowLevel value) {
    overlayUpdate([&](OverlaySettings& o) { o.glow = value; });
}

const std::string& SettingsViewModel::displayName() const { return settings().displayName; }

// One hung charm with an entrance is enough; an empty stack gives false.
bool SettingsViewModel::offersStartupAnimation() const {
    for (const CharmID& id : settings().overlay.stack.charms()) {
        if (IntroTable::isEntranceCharm(id)) return true;
    }
    return false;
}

std::int64_t SettingsViewModel::launchCount() const { return settings().milestones.launchCount; }
std::int64_t SettingsViewModel::charmsHung() const { return settings().milestones.charmsHung; }
std::int64_t SettingsViewModel::swingsSurvived() const { return settings().milestones.swingsSurvived; }
std::int64_t SettingsViewModel::secretsFound() const { return settings().milestones.secretsFound; }

// The count is raised inside the update, on the settings being changed, not from a value read
// earlier.
void SettingsViewModel::recordSecretFound() {
    store_.update([](AppSettings& s) { s.milestones.secretsFound += 1; });
}

std::string SettingsViewModel::versionDescription() const {
    return "Version " + AppConstants::shortVersion() + " (" + AppConstants::buildNumber() + ")";
}

// Without an update manager the answer is the same empty value as an unknown date, so callers need
// handle only one case.
std::optional<std::chrono::system_clock::time_point> SettingsViewModel::lastUpdateCheckDate() const {
    if (!updateManager_) return std::nullopt;
    return updateManager_->lastUpdateCheckDate();
}

void SettingsViewModel::checkForUpdates() {
    if (updateManager_) updateManager_->checkForUpdates();
}

// Gives nothing unless both callbacks are set, the selection has a kind and the catalogue has an
// entry for it. The kind is tested before the lookup because the lookup needs a value to
// dereference. The result reads as name, middle dot, region, em dash, description.
std::optional<std::string> SettingsViewModel::currentCharmFact() const {
    if (!selection_ || !catalogueEntry_) return std::nullopt;
    const std::optional<CharmKind> kind = selection_().kind();
    if (!kind) return std::nullopt;
    const std::optional<CharmFactText> entry = catalogueEntry_(*kind);
    if (!entry) return std::nullopt;
    return entry->name + " \u00B7 " + entry->region + " \u2014 " + entry->description;
}

CharmRef SettingsViewModel::previewCharm() const { return current_ ? current_() : nullptr; }

std::string SettingsViewModel::copyright() const { return AppConstants::copyright(); }

// The result tells whether the name was acceptable, not whether anything changed: a name that
// cleans to the current one returns true without touching the store, while one that cleans to
// nothing returns false and leaves the old name.
bool SettingsViewModel::rename(const std::string& proposed) {
    const std::string cleaned = AppSettings::cleanedName(proposed);
    if (cleaned.empty()) return false;
    if (cleaned != settings().displayName) store_.update([&](AppSettings& s) { s.displayName = cleaned; });
    return true;
}

void SettingsViewModel::resetPosition() {
    // A default-constructed value supplies the defaults, so they stay defined in OverlaySettings
    // alone. Only the anchor and the two offsets are copied, in a single update.
    const OverlaySettings shipped;
    overlayUpdate([&](OverlaySettings& o) {
        o.anchor = shipped.anchor;
        o.horizontalOffset = shipped.horizontalOffset;
        o.verticalOffset = shipped.verticalOffset;
    });
}

// Replaces the whole overlay part, so the charm stack, visibility, window mode and position return
// to their defaults along with size, opacity and glow. Sound, the login flag, the display name and
// the milestones lie outside it and are kept.
void SettingsViewModel::resetAppearance() {
    overlayUpdate([](OverlaySettings& o) { o = OverlaySettings(); });
}

} // namespace tovrel
