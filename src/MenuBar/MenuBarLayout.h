#pragma once

#include <functional>
#include <string>
#include <vector>

namespace tovrel {

class MenuBarViewModel;

// The tray menu as rows, read from the view model when the menu is built. Choice rows carry
// their check mark in the title; toggles are checkable and show the platform's own mark.
struct MenuRow {
    enum class Kind { action, toggle, separator, submenu, hint };

    Kind kind = Kind::action;
    std::string title;
    std::string shortcut; // as "Ctrl+," style text, empty for none
    bool isChecked = false; // toggles only
    bool isEnabled = true;
    std::function<void()> action;                // action and choice rows
    std::function<void(bool)> toggle;            // toggles: the new state
    std::vector<MenuRow> children;               // submenus
};

namespace MenuBarLayout {

inline constexpr const char* kChosenPrefix = "\u2713  ";
inline constexpr const char* kUnchosenPrefix = "     ";

// A row among alternatives: the title behind the check mark when on, five spaces when off.
MenuRow choice(const std::string& title, bool isOn, std::function<void()> action);

std::vector<MenuRow> rows(MenuBarViewModel& model);

} // namespace MenuBarLayout

} // namespace tovrel
