#pragma once

#include "Models/CustomizeNavigation.h"
#include "Services/LaterServices.h"
#include "MenuBar/MenuBarCharmChoice.h"
#include "Models/RopeStyle.h"
#include "Utilities/ChangeSignal.h"
#include "Utilities/DisplayChoice.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tovrel {

class SettingsStore;

// Everything the tray menu and its icon read and do. The switches are views of the overlay
// settings; the only state of its own is the list of connected displays. Main thread only.
class MenuBarViewModel {
public:
    using DisplaySource = std::function<std::vector<DisplayIdentity>()>;
    using OpenCustomize = std::function<void(CustomizeSection)>;

    // One row of the Display submenu; `display` is absent for a chosen display that is not connected.
    struct DisplayMenuItem {
        std::string id;
        std::string title;
        bool isChosen = false;
        std::optional<DisplayIdentity> display;

        friend bool operator==(const DisplayMenuItem&, const DisplayMenuItem&) = default;
    };

    // `displays` is read now and after each notification of `screensChanged` (which may be
    // null); `updates` may be null (no update entry).
    MenuBarViewModel(SettingsStore& settingsStore, MenuBarCharmChoice& charms, OpenCustomize openCustomize,
                     DisplaySource displays, ChangeSignal* screensChanged, UpdateStatusSource* updates = nullptr);
    MenuBarViewModel(const MenuBarViewModel&) = delete;
    MenuBarViewModel& operator=(const MenuBarViewModel&) = delete;

    bool isOverlayVisible() const;
    void setOverlayVisible(bool visible);
    bool isAlwaysOnTop() const;
    void setAlwaysOnTop(bool onTop);
    bool hidesDuringFullscreenVideo() const;
    void setHidesDuringFullscreenVideo(bool hides);
    RopeStyle ropeStyle() const;
    // Writes the style and logs "rope_selected"; the current style changes nothing.
    void setRopeStyle(RopeStyle style);
    CharmID charmID() const;
    void setCharmID(const CharmID& id);
    std::vector<CharmMenuItem> favouriteCharms() const;
    std::optional<std::string> updateTitle() const;
    bool offersDisplayChoice() const;
    bool followsMainDisplay() const;
    std::vector<DisplayMenuItem> displayMenuItems() const;
    const std::vector<DisplayIdentity>& displays() const { return displays_; }

    void openCustomize(CustomizeSection section);
    void chooseUpdate();
    // None: the main display; an item without a display: nothing.
    void chooseDisplay(const DisplayMenuItem* item);

    // Reads the displays again; observers hear of it only when the list changed.
    void refreshDisplays();
    // Notified when the display list changed (settings changes come from the store's signal).
    ChangeSignal& changed() { return changed_; }

private:
    SettingsStore& settingsStore_;
    MenuBarCharmChoice& charms_;
    OpenCustomize openCustomize_;
    DisplaySource readDisplays_;
    UpdateStatusSource* updates_;
    std::vector<DisplayIdentity> displays_;
    ChangeSignal changed_;
    ChangeSignal::Subscription screenToken_;
};

} // namespace tovrel
