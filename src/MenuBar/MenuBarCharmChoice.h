#pragma once

// What the menu uses of the charm manager: the bottom charm, the favourites' rows, choosing.
// Stands in for the charm manager until it lands; SettingsCharmChoice is the stand-in's form.

#include "Models/CharmID.h"
#include "Utilities/ChangeSignal.h"

#include <string>
#include <vector>

namespace tovrel {

class SettingsStore;

// One row of the menu's charm list.
struct CharmMenuItem {
    CharmID id;
    std::string name;
    std::string symbolName;

    friend bool operator==(const CharmMenuItem&, const CharmMenuItem&) = default;
};

class MenuBarCharmChoice {
public:
    virtual ~MenuBarCharmChoice() = default;
    // The charm in the bottom slot of the rope.
    virtual CharmID selection() const = 0;
    // Hangs `id` in the bottom slot (nothing when it already hangs there).
    virtual void select(const CharmID& id) = 0;
    // Every charm that can hang, built-in ones in catalogue order, then the user's.
    virtual std::vector<CharmMenuItem> menuItems() const = 0;
    virtual bool isFavorite(const CharmID& id) const = 0;
};

// The choice straight on the settings document, with the built-in catalogue only.
class SettingsCharmChoice final : public MenuBarCharmChoice {
public:
    explicit SettingsCharmChoice(SettingsStore& store) : store_(store) {}
    CharmID selection() const override;
    void select(const CharmID& id) override;
    std::vector<CharmMenuItem> menuItems() const override;
    bool isFavorite(const CharmID& id) const override;

private:
    SettingsStore& store_;
};

} // namespace tovrel
