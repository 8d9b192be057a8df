/*
 * Keeps the charm choice directly in the settings store, where the selection is the last entry of
 * the overlay's stack. The menu rows come from the built-in kinds alone.
 */
#include "MenuBar/MenuBarCharmChoice.h"

#include "Models/Hanging.h"
#include "Services/Analytics/TovrelAnalytics.h"
#include "Services/SettingsStore.h"

namespace tovrel {

CharmID SettingsCharmChoice::selection() const {
    const CharmStack& stack = store_.settings().overlay.stack;
    // The stack must hold at least one charm; with three, this reads index 2.
    return stack[stack.count() - 1];
}

void SettingsCharmChoice::select(const CharmID& id) {
    // Choosing the current charm again neither writes settings nor logs an event.
    if (selection() == id) return;
    store_.update([&](AppSettings& settings) { Hanging::hang(id, settings.overlay.stack.count() - 1, settings); });
    TovrelAnalytics::log(AnalyticsEvent::charmSelected(id));
}

std::vector<CharmMenuItem> SettingsCharmChoice::menuItems() const {
    std::vector<CharmMenuItem> items;
    for (const CharmKind kind : allCases<CharmKind>())
        items.push_back({CharmID::builtIn(kind), std::string(displayName(kind)), std::string(symbolName(kind))});
    return items;
}

bool SettingsCharmChoice::isFavorite(const CharmID& id) const {
    return store_.settings().favoriteCharms.contains(id);
}

} // namespace tovrel
