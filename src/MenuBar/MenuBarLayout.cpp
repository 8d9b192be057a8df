/*
 * Describes the tray menu as plain rows, free of Qt types, from the view model's state at the time
 * of the call. Small helpers build one row of each kind, the submenu functions combine them, and
 * rows() sets the order of the whole menu. The callbacks hold the model by reference, so it must
 * outlive the rows and whatever copies their callbacks. Nothing here updates a row later: a change
 * shows once the rows are built again.
 */
#include "MenuBar/MenuBarLayout.h"

#include "MenuBar/MenuBarViewModel.h"

namespace tovrel {

namespace {

// The other fields keep their defaults, enabled and unchecked with no callbacks; each helper sets
// just what its kind needs.
MenuRow row(MenuRow::Kind kind, std::string title = {}) {
    MenuRow made;
    made.kind = kind;
    made.title = std::move(title);
    return made;
}

MenuRow separator() {
    return row(MenuRow::Kind::separator);
}

MenuRow hint(std::string title) {
    MenuRow made = row(MenuRow::Kind::hint, std::move(title));
    made.isEnabled = false;
    return made;
}

MenuRow button(std::string title, std::function<void()> action, std::string shortcut = {}) {
    MenuRow made = row(MenuRow::Kind::action, std::move(title));
    made.shortcut = std::move(shortcut);
    made.action = std::move(action);
    return made;
}

MenuRow toggle(std::string title, bool isOn, std::function<void(bool)> change, std::string shortcut = {}) {
    MenuRow made = row(MenuRow::Kind::toggle, std::move(title));
    made.shortcut = std::move(shortcut);
    made.isChecked = isOn;
    made.toggle = std::move(change);
    return made;
}

MenuRow submenu(std::string title, std::vector<MenuRow> children) {
    MenuRow made = row(MenuRow::Kind::submenu, std::move(title));
    made.children = std::move(children);
    return made;
}

std::vector<MenuRow> charmRows(MenuBarViewModel& model) {
    std::vector<MenuRow> rows;
    const std::vector<CharmMenuItem> favourites = model.favouriteCharms();
    // Without favourites a disabled hint takes the place of the list, so the submenu still
    // explains itself above the library button.
    if (favourites.empty()) {
        rows.push_back(hint("Star a charm to keep it here"));
    } else {
        rows.push_back(hint("Favorites"));
        const CharmID current = model.charmID();
        for (const CharmMenuItem& item : favourites) {
            // The id is captured by value because the list of favourites ends with this function,
            // while the callback runs when the row is clicked.
            rows.push_back(MenuBarLayout::choice(item.name, item.id == current,
                                                 [&model, id = item.id] { model.setCharmID(id); }));
        }
    }
    rows.push_back(separator());
    rows.push_back(button("Browse Library\u2026", [&model] { model.openCustomize(CustomizeSection::library); }));
    return rows;
}

std::vector<MenuRow> ropeRows(MenuBarViewModel& model) {
    std::vector<MenuRow> rows;
    const RopeStyle current = model.ropeStyle();
    for (const RopeStyle style : allCases<RopeStyle>())
        rows.push_back(MenuBarLayout::choice(std::string(displayName(style)), style == current,
                                             [&model, style] { model.setRopeStyle(style); }));
    return rows;
}

std::vector<MenuRow> displayRows(MenuBarViewModel& model) {
    std::vector<MenuRow> rows;
    // A null item stands for following the main display, whichever that is, as opposed to picking
    // the display that is main at the moment.
    rows.push_back(MenuBarLayout::choice("Main display", model.followsMainDisplay(), [&model] { model.chooseDisplay(nullptr); }));
    rows.push_back(separator());
    for (const MenuBarViewModel::DisplayMenuItem& item : model.displayMenuItems()) {
        // The callback owns a copy of the item, and the pointer it passes leads to that copy; the
        // list being looped over is a temporary.
        MenuRow row = MenuBarLayout::choice(item.title, item.isChosen, [&model, item] { model.chooseDisplay(&item); });
        // A chosen display that is not connected keeps its row and check mark but cannot be
        // clicked.
        row.isEnabled = item.display.has_value();
        rows.push_back(std::move(row));
    }
    return rows;
}

} // namespace

// Built as an action, not a toggle: a checkable row would flip its own mark when clicked, even
// when it is the current choice. With isOn true, "Main display" becomes the check mark, two spaces
// and the title.
MenuRow MenuBarLayout::choice(const std::string& title, bool isOn, std::function<void()> action) {
    return button((isOn ? kChosenPrefix : kUnchosenPrefix) + title, std::move(action));
}

std::vector<MenuRow> MenuBarLayout::rows(MenuBarViewModel& model) {
    std::vector<MenuRow> rows;
    // The separator is added together with the update row, so the menu does not start with a
    // separator when there is no update.
    if (const auto update = model.updateTitle()) {
        rows.push_back(button(*update, [&model] { model.chooseUpdate(); }));
        rows.push_back(separator());
    }
    rows.push_back(button("Library\u2026", [&model] { model.openCustomize(CustomizeSection::library); }, "Ctrl+,"));
    rows.push_back(button("Create\u2026", [&model] { model.openCustomize(CustomizeSection::create); }));
    rows.push_back(separator());
    // The callback receives the state after the click, so it is written as it comes and not
    // inverted.
    rows.push_back(toggle("Show Tovrel", model.isOverlayVisible(), [&model](bool on) { model.setOverlayVisible(on); },
                          "Ctrl+Shift+O"));
    rows.push_back(toggle("Always on Top", model.isAlwaysOnTop(), [&model](bool on) { model.setAlwaysOnTop(on); }));
    rows.push_back(toggle("Auto-hide during full-screen video", model.hidesDuringFullscreenVideo(),
                          [&model](bool on) { model.setHidesDuringFullscreenVideo(on); }));
    rows.push_back(separator());
    rows.push_back(submenu("Charms", charmRows(model)));
    rows.push_back(submenu("Rope", ropeRows(model)));
    // Left out when the model has no display choice to offer, which spares displayRows() as well.
    if (model.offersDisplayChoice()) rows.push_back(submenu("Display", displayRows(model)));
    return rows;
}

} // namespace tovrel
