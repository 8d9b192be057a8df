#pragma once

#include "Models/CharmCollection.h"
#include "Models/Charms/Charm.h"
#include "Services/CharmLibrary.h"
#include "Utilities/ChangeSignal.h"
#include "Models/LibraryRoute.h"
#include "Views/Library/CharmLibraryItem.h"
#include "Views/Library/LibraryCollection.h"

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace tovrel {

class CharmImportCoordinator;
class CharmManager;

// The one model behind the Library: what the page shows and the lists its views draw. Every
// change to the rope, the favourites or the user's charms goes through the charm manager or the
// import coordinator; nothing here is stored, and no list is cached. Main thread only.
//
// Observing it: `changed()` for its own fields (only when a value really changes), and the
// charm manager's `observedSignals()` for everything the lists read.
class CharmLibraryViewModel {
public:
    // Which charms are listed.
    struct Filter {
        struct All { friend bool operator==(const All&, const All&) = default; };
        struct Favorites { friend bool operator==(const Favorites&, const Favorites&) = default; };
        struct Recent { friend bool operator==(const Recent&, const Recent&) = default; };
        struct Category {
            std::string id;
            friend bool operator==(const Category&, const Category&) = default;
        };
        struct Yours { friend bool operator==(const Yours&, const Yours&) = default; };
        std::variant<All, Favorites, Recent, Category, CharmCollection, Yours> value;

        static Filter all() { return {All{}}; }
        static Filter favorites() { return {Favorites{}}; }
        static Filter recent() { return {Recent{}}; }
        static Filter category(std::string id) { return {Category{std::move(id)}}; }
        static Filter collection(CharmCollection c) { return {c}; }
        static Filter yours() { return {Yours{}}; }

        template <class Case> bool is() const { return std::holds_alternative<Case>(value); }
        friend bool operator==(const Filter&, const Filter&) = default;
    };

    // The coordinator may be absent: importing and deleting then do nothing.
    CharmLibraryViewModel(const CharmLibrary& library, CharmManager& charmManager,
                          CharmImportCoordinator* importCoordinator);
    CharmLibraryViewModel(const CharmLibraryViewModel&) = delete;
    CharmLibraryViewModel& operator=(const CharmLibraryViewModel&) = delete;

    ChangeSignal& changed() { return changed_; }
    // This model's signal followed by the charm manager's.
    std::vector<ChangeSignal*> observedSignals();
    CharmManager& charmManager() const { return charmManager_; }

    // Stored state; the setters are silent for an equal value.
    const std::string& searchText() const { return searchText_; }
    void setSearchText(std::string text);
    const Filter& filter() const { return filter_; }
    void setFilter(Filter filter);
    LibraryCollection collection() const { return collection_; }
    void setCollection(LibraryCollection collection);
    RopeStyle selectedRope() const { return selectedRope_; }
    const CharmID& selection() const { return selection_; }
    void setSelection(CharmID id);
    std::optional<int> activeSlot() const { return activeSlot_; }
    bool isAddingSlot() const { return isAddingSlot_; }
    int knownImportCount() const { return knownImportCount_; }

    // The charm side.
    std::vector<CharmLibraryItem> allItems() const;
    std::vector<CharmLibraryItem> items() const;
    std::vector<CharmCategory> categories() const;
    static std::vector<CharmCollection> charmCollections();
    std::optional<CharmLibraryItem> selectedItem() const;
    bool hasCustomCharms() const;
    int importCount() const;
    int favoriteCount() const;
    bool isImporting() const;

    static int charmCount(CharmCollection collection);
    bool isShowing(CharmCollection collection) const;
    void open(CharmCollection collection);
    bool isSelected(const CharmID& id) const { return id == selection_; }
    bool isFavorite(const CharmID& id) const;
    void toggleFavorite(const CharmID& id);
    // The selection's favourite (the window's shortcut while charms are shown).
    void toggleFavorite() { toggleFavorite(selection_); }
    bool isOnRope(const CharmID& id) const;
    CharmRef charm(const CharmID& id) const;
    static bool canDelete(const CharmID& id) { return id.isCustom(); }
    // User-made charms only, through the coordinator (which asks first).
    void deleteCharm(const CharmID& id);
    // Selects the newest user-made charm when the count grew since the last call.
    void adoptNewImports();
    void importImage();
    void follow(const LibraryRoute& route);

    // The rope side.
    std::vector<RopeSlot> ropeSlots() const;
    bool canAddSlot() const;
    bool canRemoveSlot() const;
    // The slot a plain choice replaces: the active one while it is shown, else the bottom one.
    int dressedSlot() const;
    bool canMoveDressedUp() const;
    bool canMoveDressedDown() const;
    std::vector<RopeItem> ropeItems() const;
    RopeStyle currentRope() const;

    void focus(int slot);
    void beginAddingSlot();
    void cancelAddingSlot();
    void addSelectionToRope();
    // The grid's pick: appends in adding mode with room, else hangs it in the dressed slot.
    void choose(const CharmID& id);
    void remove(int slot);
    void move(int from, int to);
    void moveDressed(int offset);
    void setSize(double size, int slot);
    void chooseRope(RopeStyle style);
    bool isFavoriteRope(RopeStyle style) const;
    void toggleFavoriteRope(RopeStyle style);
    // The shown rope style's favourite (the window's shortcut while ropes are shown).
    void toggleFavoriteRope() { toggleFavoriteRope(selectedRope_); }
    // The favourite shortcut: the charm or the rope style, by the grid on screen.
    void toggleFavoriteOfShown();

private:
    bool passes(const CharmLibraryItem& item, const std::vector<CharmID>& recents) const;
    int stackCount() const;
    void setActiveSlot(std::optional<int> slot);
    void setAddingSlot(bool adding);
    template <class T> void assign(T& field, T value);

    const CharmLibrary& library_;
    CharmManager& charmManager_;
    CharmImportCoordinator* importCoordinator_;
    ChangeSignal changed_;

    std::string searchText_;
    Filter filter_ = Filter::all();
    LibraryCollection collection_ = LibraryCollection::charms;
    RopeStyle selectedRope_;
    CharmID selection_;
    std::optional<int> activeSlot_;
    bool isAddingSlot_ = false;
    int knownImportCount_ = 0;
};

} // namespace tovrel
