/*
 * Answers what the tray menu and icon ask, and carries out what the menu's rows do. Overlay
 * switches are read from the settings store on each call and written back through its update(), so
 * no copy can go stale; charm choices go through the MenuBarCharmChoice given. The display list is
 * the exception: it is cached, replaced by refreshDisplays(), and announced through changed_. The
 * store and the charm choice are held by reference and must outlive this object.
 */
#include "MenuBar/MenuBarViewModel.h"

#include "Services/Analytics/TovrelAnalytics.h"
#include "Services/SettingsStore.h"
#include "Services/Updates/UpdateStatus.h"
#include "Utilities/Logger.h"

namespace tovrel {

namespace {
// Appended by displayMenuItems() and stripped again by chooseDisplay(); both must use the same
// text.
constexpr std::string_view mainSuffix = " (main)";
} // namespace

MenuBarViewModel::MenuBarViewModel(SettingsStore& settingsStore, MenuBarCharmChoice& charms, OpenCustomize openCustomize,
                                   DisplaySource displays, ChangeSignal* screensChanged, UpdateStatusSource* updates)
    : settingsStore_(settingsStore), charms_(charms), openCustomize_(std::move(openCustomize)),
      readDisplays_(std::move(displays)), updates_(updates) {
    if (readDisplays_) displays_ = readDisplays_();
    // The callback captures this. screenToken_ is the last member declared and so the first
    // destroyed, before the list and the signal that the callback uses.
    if (screensChanged) screenToken_ = screensChanged->subscribe([this] { refreshDisplays(); });
}

bool MenuBarViewModel::isOverlayVisible() const {
    return settingsStore_.settings().overlay.isEnabled;
}

void MenuBarViewModel::setOverlayVisible(bool visible) {
    settingsStore_.update([&](AppSettings& settings) { settings.overlay.isEnabled = visible; });
    Logger::menubar().diagnostic([&] { return visible ? "Overlay shown from the menu." : "Overlay hidden from the menu."; });
}

bool MenuBarViewModel::isAlwaysOnTop() const {
    // The qualifier picks the free function; unqualified, the name would find this member, which
    // takes no argument.
    return tovrel::isAlwaysOnTop(settingsStore_.settings().overlay.windowMode);
}

void MenuBarViewModel::setAlwaysOnTop(bool onTop) {
    // Switching off selects the desktop mode; no earlier mode is remembered or restored.
    settingsStore_.update(
        [&](AppSettings& settings) { settings.overlay.windowMode = onTop ? WindowMode::onTop : WindowMode::desktop; });
}

bool MenuBarViewModel::hidesDuringFullscreenVideo() const {
    return settingsStore_.settings().overlay.hidesDuringFullscreenVideo;
}

void MenuBarViewModel::setHidesDuringFullscreenVideo(bool hides) {
    settingsStore_.update([&](AppSettings& settings) { settings.overlay.hidesDuringFullscreenVideo = hides; });
}

RopeStyle MenuBarViewModel::ropeStyle() const {
    return settingsStore_.settings().overlay.ropeStyle;
}

void MenuBarViewModel::setRopeStyle(RopeStyle style) {
    // Choosing the current style again must not write settings or count as a new selection in
    // analytics.
    if (style == ropeStyle()) return;
    settingsStore_.update([&](AppSettings& settings) { settings.overlay.ropeStyle = style; });
    Logger::menubar().diagnostic([] { return "Rope style chosen from the menu."; });
    TovrelAnalytics::log(AnalyticsEvent::ropeSelected(std::string(rawValue(style))));
}

CharmID MenuBarViewModel::charmID() const {
    return charms_.selection();
}

void MenuBarViewModel::setCharmID(const CharmID& id) {
    charms_.select(id);
}

std::vector<CharmMenuItem> MenuBarViewModel::favouriteCharms() const {
    std::vector<CharmMenuItem> favourites;
    // The items are moved out of a temporary list, after the favourite test has read the id. The
    // order of menuItems() is kept.
    for (CharmMenuItem& item : charms_.menuItems())
        if (charms_.isFavorite(item.id)) favourites.push_back(std::move(item));
    return favourites;
}

std::optional<std::string> MenuBarViewModel::updateTitle() const {
    if (!updates_) return std::nullopt;
    switch (updates_->status()) {
    case UpdateStatusSource::Status::available: return UpdateStatus::available(updates_->version()).menuTitle();
    case UpdateStatusSource::Status::ready: return UpdateStatus::ready(updates_->version()).menuTitle();
    case UpdateStatusSource::Status::none: break;
    }
    return std::nullopt;
}

bool MenuBarViewModel::offersDisplayChoice() const {
    // A single display normally leaves nothing to choose. When the chosen one is missing the
    // submenu is offered all the same, so that the user can see this and pick another.
    return displays_.size() > 1 || DisplayChoice::isMissing(displays_, settingsStore_.settings().overlay.displayID);
}

bool MenuBarViewModel::followsMainDisplay() const {
    return !settingsStore_.settings().overlay.displayID.has_value();
}

std::vector<MenuBarViewModel::DisplayMenuItem> MenuBarViewModel::displayMenuItems() const {
    const OverlaySettings& overlay = settingsStore_.settings().overlay;
    const bool missing = DisplayChoice::isMissing(displays_, overlay.displayID);
    const std::size_t chosen = DisplayChoice::resolve(displays_, overlay.displayID);
    const std::size_t mainIndex = DisplayChoice::main(displays_);
    const std::vector<std::string> labels = DisplayChoice::labels(displays_);
    std::vector<DisplayMenuItem> items;
    for (std::size_t i = 0; i < displays_.size(); ++i) {
        std::string title = labels[i];
        if (i == mainIndex) title += mainSuffix;
        // The index from resolve() counts only when a display is set and connected. Without these
        // tests a display row could be marked along with "Main display" or the row of the missing
        // display.
        const bool isChosen = overlay.displayID.has_value() && !missing && i == chosen;
        items.push_back({displays_[i].id, std::move(title), isChosen, displays_[i]});
    }
    // The missing display comes last, marked as chosen and without an identity, which disables its
    // row. A remembered name "Studio" gives "Studio (not connected)"; with no name it reads
    // "Chosen display (not connected)".
    if (missing && overlay.displayID)
        items.push_back({*overlay.displayID, overlay.displayName.value_or("Chosen display") + " (not connected)", true,
                         std::nullopt});
    return items;
}

void MenuBarViewModel::openCustomize(CustomizeSection section) {
    if (openCustomize_) openCustomize_(section);
}

void MenuBarViewModel::chooseUpdate() {
    if (!updates_) return;
    // The status is read again at the click, since it may have changed after the menu was built;
    // with none left, nothing happens.
    switch (updates_->status()) {
    case UpdateStatusSource::Status::available: openCustomize(CustomizeSection::about); break;
    case UpdateStatusSource::Status::ready: updates_->restartToUpdate(); break;
    case UpdateStatusSource::Status::none: break;
    }
}

void MenuBarViewModel::chooseDisplay(const DisplayMenuItem* item) {
    // A row without a display has no identity to store, and the code below dereferences it.
    if (item && !item->display) return;
    if (!item) {
        // Id and name are cleared together, so no name is left behind for a display no longer
        // chosen.
        settingsStore_.update([](AppSettings& settings) {
            settings.overlay.displayID.reset();
            settings.overlay.displayName.reset();
        });
    } else {
        // The label is remembered, not the system's raw name.
        std::string name = item->title;
        // "Left (main)" is stored as "Left"; otherwise it would later be listed as "Left (main)
        // (not connected)". Each pass removes one occurrence and searches from the start, so the
        // loop ends when none remains.
        for (std::size_t at; (at = name.find(mainSuffix)) != std::string::npos;) name.erase(at, mainSuffix.size());
        settingsStore_.update([&](AppSettings& settings) {
            settings.overlay.displayID = item->display->id;
            settings.overlay.displayName = name;
        });
    }
    Logger::menubar().diagnostic([] { return "Display chosen from the menu."; });
}

void MenuBarViewModel::refreshDisplays() {
    if (!readDisplays_) return;
    std::vector<DisplayIdentity> displays = readDisplays_();
    // An unchanged list ends here, so a screen signal without effect causes no notification.
    if (displays == displays_) return;
    displays_ = std::move(displays);
    // Notified after the new list is in place, so that an observer reading displays() at once gets
    // the new one.
    changed_.notify();
}

} // namespace tovrel
