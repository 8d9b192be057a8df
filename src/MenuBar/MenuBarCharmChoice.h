#pragma once

#include "Services/CharmManager.h"

#include <vector>

namespace tovrel {

// What the menu uses of the charm manager: the bottom charm, the favourites' rows, choosing.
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

// The choice through the charm manager.
class CharmManagerChoice final : public MenuBarCharmChoice {
public:
    explicit CharmManagerChoice(CharmManager& manager) : manager_(manager) {}
    CharmID selection() const override { return manager_.selection(); }
    void select(const CharmID& id) override { manager_.setSelection(id); }
    std::vector<CharmMenuItem> menuItems() const override { return manager_.menuItems(); }
    bool isFavorite(const CharmID& id) const override { return manager_.isFavorite(id); }

private:
    CharmManager& manager_;
};

} // namespace tovrel
