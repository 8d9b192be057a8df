#pragma once

#include "Models/CharmID.h"
#include "Models/CharmStack.h"
#include "Models/Charms/Charm.h"
#include "Models/CustomCharmEntry.h"
#include "Models/ProcessedCharmImage.h"
#include "Models/RopeStyle.h"
#include "Utilities/ChangeSignal.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tovrel {

class CustomCharmStore;
class SettingsStore;

// One row of the menu's charm list.
struct CharmMenuItem {
    CharmID id;
    std::string name;       // the display name
    std::string symbolName; // a system symbol name ("photo.fill" for user-made charms)

    friend bool operator==(const CharmMenuItem&, const CharmMenuItem&) = default;
};

// The one facade through which every charm choice is made and the one place a CharmID becomes
// a drawable charm. It keeps no charm state of its own: every read goes to the settings
// document, every change is one SettingsStore::update. Main thread only.
//
// Observing it: `settingsStore.changed()` for the stack, the selection, the rope style, the
// favourites and the recents; `customCharmsChanged()` for the user-made charms;
// `importingChanged()` for isImporting. `observedSignals()` lists all three.
class CharmManager {
public:
    // Keeps isImporting true while it lives (moved, not copied).
    class ImportActivity {
    public:
        ImportActivity() = default;
        ImportActivity(ImportActivity&& other) noexcept : manager_(std::exchange(other.manager_, nullptr)) {}
        ImportActivity& operator=(ImportActivity&& other) noexcept;
        ImportActivity(const ImportActivity&) = delete;
        ImportActivity& operator=(const ImportActivity&) = delete;
        ~ImportActivity() { end(); }
        // Ends it early; later calls do nothing.
        void end();

    private:
        friend class CharmManager;
        explicit ImportActivity(CharmManager* manager) : manager_(manager) {}
        CharmManager* manager_ = nullptr;
    };

    // Runs the start-up repair (`reconcile`) before it returns.
    CharmManager(SettingsStore& settingsStore, CustomCharmStore& customStore);
    CharmManager(const CharmManager&) = delete;
    CharmManager& operator=(const CharmManager&) = delete;

    SettingsStore& settingsStore() const { return settingsStore_; }
    CustomCharmStore& customStore() const { return customStore_; }

    // True from the moment a picture is chosen or dropped until the studio has it, and while a
    // studio save runs: while any ImportActivity lives.
    bool isImporting() const { return importCount_ > 0; }
    [[nodiscard]] ImportActivity beginImport();
    ChangeSignal& importingChanged() { return importingChanged_; }
    ChangeSignal& customCharmsChanged();
    std::vector<ChangeSignal*> observedSignals();

    // The charm in the bottom slot. Setting another one hangs it there, moves it to the front of
    // the recents and logs "charm_selected"; setting the same one does nothing.
    CharmID selection() const;
    void setSelection(const CharmID& id);
    // charm(for: selection)
    CharmRef current();
    // A built-in id gives the catalogue's charm; a user-made one its picture charm, or the
    // circle charm when the store has no entry or picture for it. Never null.
    CharmRef charm(const CharmID& id);

    CharmStack stack() const;
    RopeStyle ropeStyle() const;
    bool isOnRope(const CharmID& id) const;

    // Hangs the charm at the bottom (ignored with three shown), moves it to the front of the
    // recents, logs "charm_selected" and may adopt the collection's rope.
    void addToRope(const CharmID& id);
    // Puts the charm at a shown position (clamped); nothing when it is there already.
    void place(const CharmID& id, int position);
    // Only with at least two shown and a shown position.
    void removeFromRope(int position);
    void moveOnRope(int from, int to);
    void setSize(double size, int position);
    // Stores another style and logs "rope_selected"; the current one does nothing.
    void setRopeStyle(RopeStyle style);
    // While the rope is still spiderThread, a built-in charm of a collection switches it to the
    // collection's default rope (unless that is spiderThread too). Logs nothing.
    void adoptRope(const CharmID& id);

    bool isFavorite(const CharmID& id) const;
    int favoriteCount() const;
    void toggleFavorite(const CharmID& id);
    bool isFavoriteRope(RopeStyle style) const;
    void toggleFavoriteRope(RopeStyle style);

    // Most recent first, at most 12.
    std::vector<CharmID> recentCharms() const;
    const std::vector<CustomCharmEntry>& customEntries() const;
    std::optional<CustomCharmEntry> customEntry(const UUID& id) const;
    // Every built-in charm in catalogue order, then every user-made charm in store order.
    std::vector<CharmMenuItem> menuItems() const;

    // Stores a new user-made charm and, with `select`, hangs it as the selection. Throws the
    // store's CustomCharmStoreError unchanged; nothing is selected then.
    CustomCharmEntry saveImport(const ProcessedCharmImage& image, const std::string& name, bool select);
    // Removes the charm from the store, then from the favourites, the recents and the rope
    // (circle charms take its slots). Throws the store's error before touching the settings.
    void deleteCharm(const UUID& id);

    // Drops favourites and shown charms that name user-made charms the store does not have.
    void reconcile();

private:
    void noteChosen(const CharmID& id);
    void endImport();

    SettingsStore& settingsStore_;
    CustomCharmStore& customStore_;
    int importCount_ = 0;
    ChangeSignal importingChanged_;
};

} // namespace tovrel
