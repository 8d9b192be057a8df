/*
 * Holds what the library page has chosen, such as collection, filter, search text and selection,
 * and works out the lists of charms, ropes and slots to show. Its own fields change through
 * assign(), which notifies only on a real change, while favourites and the rope itself are changed
 * through the CharmManager, whose signals are handed out beside the model's own. The lists are
 * built afresh on each call, so callers hold copies that no later change can disturb. Methods that
 * add, remove or move a slot alter the rope first and then set the active slot from the rope as it
 * now stands.
 */
#include "Views/Library/CharmLibraryViewModel.h"

#include "Services/CharmImportCoordinator.h"
#include "Services/CharmManager.h"
#include "Views/Library/SearchFolding.h"

#include <algorithm>

namespace tovrel {

namespace {

// Both sides of a search go through here. found() folds only the candidate, so its callers fold
// the query once for the whole list.
QString folded(const std::string& text) { return searchFolded(QString::fromStdString(text)); }

// Whether the folded candidate holds the query; an empty query holds everywhere.
bool found(const QString& query, const std::string& candidate) {
    return query.isEmpty() || folded(candidate).contains(query);
}

} // namespace

// The last slot starts as the active one: a rope of three gives slot 2. Charms imported earlier
// are counted at once, so that adoptNewImports() reacts only to later ones. The coordinator may be
// null, in which case importing and deleting do nothing.
CharmLibraryViewModel::CharmLibraryViewModel(const CharmLibrary& library, CharmManager& charmManager,
                                             CharmImportCoordinator* importCoordinator)
    : library_(library), charmManager_(charmManager), importCoordinator_(importCoordinator),
      selectedRope_(charmManager.ropeStyle()), selection_(charmManager.selection()),
      activeSlot_(charmManager.stack().count() - 1),
      knownImportCount_(static_cast<int>(charmManager.customEntries().size())) {}

// Whoever subscribes to all of these hears of changes to the model's own fields as well as to the
// manager's. The first pointer is to a member, so it is good only while the model lives.
std::vector<ChangeSignal*> CharmLibraryViewModel::observedSignals() {
    std::vector<ChangeSignal*> observed{&changed_};
    for (ChangeSignal* signal : charmManager_.observedSignals()) observed.push_back(signal);
    return observed;
}

// An equal value returns without a signal, so an observer that writes back what it has just read
// sets off no endless round. The field is set before notifying, as observers run inside the call
// and read it.
template <class T> void CharmLibraryViewModel::assign(T& field, T value) {
    if (field == value) return;
    field = std::move(value);
    changed_.notify();
}

void CharmLibraryViewModel::setSearchText(std::string text) { assign(searchText_, std::move(text)); }
void CharmLibraryViewModel::setFilter(Filter filter) { assign(filter_, std::move(filter)); }
void CharmLibraryViewModel::setCollection(LibraryCollection collection) { assign(collection_, collection); }
void CharmLibraryViewModel::setSelection(CharmID id) { assign(selection_, std::move(id)); }
void CharmLibraryViewModel::setActiveSlot(std::optional<int> slot) { assign(activeSlot_, slot); }
void CharmLibraryViewModel::setAddingSlot(bool adding) { assign(isAddingSlot_, adding); }

// Charm side

std::vector<CharmLibraryItem> CharmLibraryViewModel::allItems() const {
    std::vector<CharmLibraryItem> all;
    const auto& custom = charmManager_.customEntries();
    all.reserve(library_.entries().size() + custom.size());
    for (const CharmLibraryEntry& entry : library_.entries()) {
        // An entry that yields no kind falls back to the circle charm's id.
        all.push_back({CharmID::builtIn(entry.kind().value_or(CharmKind::circle)), entry.name, entry.region,
                       entry.description, entry.tags, entry.category});
    }
    for (const CustomCharmEntry& entry : custom) {
        // An import has no region, description or tags of its own. These fixed ones are searched
        // like the rest, so the query "imported" finds imports whatever their names.
        all.push_back({CharmID::custom(entry.id), entry.name, "Yours", "Imported from your own image.",
                       {"imported", "custom"}, "yours"});
    }
    return all;
}

// std::visit picks the test for the kind of filter held, and a new kind will not compile until it
// has a test here. The recent charms are passed in so that they are fetched once for a list, not
// once for each item.
bool CharmLibraryViewModel::passes(const CharmLibraryItem& item, const std::vector<CharmID>& recents) const {
    struct Test {
        const CharmLibraryViewModel& model;
        const CharmLibraryItem& item;
        const std::vector<CharmID>& recents;
        bool operator()(const Filter::All&) const { return true; }
        bool operator()(const Filter::Favorites&) const { return model.charmManager_.isFavorite(item.id); }
        bool operator()(const Filter::Recent&) const {
            return std::find(recents.begin(), recents.end(), item.id) != recents.end();
        }
        bool operator()(const Filter::Category& c) const { return item.categoryID == c.id; }
        bool operator()(CharmCollection c) const { return containing(item.id) == c; }
        bool operator()(const Filter::Yours&) const { return item.isCustom(); }
    };
    return std::visit(Test{*this, item, recents}, filter_.value);
}

std::vector<CharmLibraryItem> CharmLibraryViewModel::items() const {
    const QString query = folded(searchText_);
    const std::vector<CharmID> recents = charmManager_.recentCharms();
    std::vector<CharmLibraryItem> kept;
    for (CharmLibraryItem& item : allItems()) {
        // The filter is tested first, which spares joining and folding the texts of items it
        // rejects.
        if (passes(item, recents) && found(query, item.searchText())) kept.push_back(std::move(item));
    }
    // Recent lists charms in the order of the recents, not of the catalogue: with recents B, A,
    // charm B has rank 0 and comes first. Each item kept has passed the Recent test, so its rank
    // is a real position.
    if (filter_.is<Filter::Recent>()) {
        const auto rank = [&recents](const CharmLibraryItem& item) {
            return std::find(recents.begin(), recents.end(), item.id) - recents.begin();
        };
        std::stable_sort(kept.begin(), kept.end(),
                         [&rank](const CharmLibraryItem& a, const CharmLibraryItem& b) { return rank(a) < rank(b); });
    }
    return kept;
}

std::vector<CharmCategory> CharmLibraryViewModel::categories() const {
    std::vector<CharmCategory> kept;
    for (const CharmCategory& category : library_.categories()) {
        // A category whose id is also a collection's raw value is left out, as that collection is
        // already offered through charmCollections().
        if (!fromRawValue<CharmCollection>(category.id)) kept.push_back(category);
    }
    return kept;
}

std::vector<CharmCollection> CharmLibraryViewModel::charmCollections() {
    const auto cases = allCases<CharmCollection>();
    return {cases.begin(), cases.end()};
}

// Looks through all charms and not the filtered list, so a selection hidden by the filter or
// search is still found. The result is empty when no charm has the selected id, as after an import
// is deleted.
std::optional<CharmLibraryItem> CharmLibraryViewModel::selectedItem() const {
    for (CharmLibraryItem& item : allItems()) {
        if (item.id == selection_) return std::move(item);
    }
    return std::nullopt;
}

bool CharmLibraryViewModel::hasCustomCharms() const { return !charmManager_.customEntries().empty(); }
int CharmLibraryViewModel::importCount() const { return static_cast<int>(charmManager_.customEntries().size()); }
int CharmLibraryViewModel::favoriteCount() const { return charmManager_.favoriteCount(); }
bool CharmLibraryViewModel::isImporting() const { return charmManager_.isImporting(); }

int CharmLibraryViewModel::charmCount(CharmCollection collection) {
    return static_cast<int>(charms(collection).size());
}

bool CharmLibraryViewModel::isShowing(CharmCollection collection) const { return filter_ == Filter::collection(collection); }
void CharmLibraryViewModel::open(CharmCollection collection) { setFilter(Filter::collection(collection)); }
bool CharmLibraryViewModel::isFavorite(const CharmID& id) const { return charmManager_.isFavorite(id); }
void CharmLibraryViewModel::toggleFavorite(const CharmID& id) { charmManager_.toggleFavorite(id); }
bool CharmLibraryViewModel::isOnRope(const CharmID& id) const { return charmManager_.isOnRope(id); }
CharmRef CharmLibraryViewModel::charm(const CharmID& id) const { return charmManager_.charm(id); }

void CharmLibraryViewModel::deleteCharm(const CharmID& id) {
    if (canDelete(id) && importCoordinator_) importCoordinator_->deleteCharm(id);
}

void CharmLibraryViewModel::adoptNewImports() {
    const auto& custom = charmManager_.customEntries();
    const int count = static_cast<int>(custom.size());
    const bool grew = knownImportCount_ < count;
    // Recorded before the selection changes, because its signal may lead back here. Going from 2
    // imports to 3 selects the last entry; going from 3 to 2 just records the new count.
    knownImportCount_ = count;
    if (grew && !custom.empty()) setSelection(CharmID::custom(custom.back().id));
}

void CharmLibraryViewModel::importImage() {
    if (importCoordinator_) importCoordinator_->importFromOpenPanel();
}

// The search is cleared and a filter that lists the target is set, so that nothing left over from
// earlier browsing hides it. Each setter notifies on its own, so observers also see the steps in
// between.
void CharmLibraryViewModel::follow(const LibraryRoute& route) {
    setSearchText("");
    setCollection(LibraryCollection::charms);
    if (const CharmCollection* c = route.collectionTarget()) {
        open(*c);
    } else if (const CharmID* id = route.charmTarget()) {
        setFilter(Filter::all());
        setSelection(*id);
    } else {
        setFilter(Filter::all());
    }
}

// Rope side

int CharmLibraryViewModel::stackCount() const { return charmManager_.stack().count(); }

// A slot's id is its position from the top, not a lasting identity: once slot 0 is removed, the
// former slot 1 has id 0.
std::vector<RopeSlot> CharmLibraryViewModel::ropeSlots() const {
    std::vector<RopeSlot> slots;
    const std::vector<RopeCharm> places = charmManager_.stack().places();
    for (std::size_t i = 0; i < places.size(); ++i) {
        const CharmID& id = places[i].charm();
        slots.push_back({static_cast<int>(i), id, charmManager_.charm(id)->displayName(), places[i].size()});
    }
    return slots;
}

bool CharmLibraryViewModel::canAddSlot() const { return stackCount() < CharmStack::kSlotCount; }
// The last charm cannot be removed, so the rope never becomes empty through remove().
bool CharmLibraryViewModel::canRemoveSlot() const { return stackCount() > 1; }

// The active slot may be unset while a slot is being added, or lie past the end of a rope that got
// shorter. Both fall back to the last slot: with three slots, an active 1 gives 1, while an active
// 5 or none gives 2.
int CharmLibraryViewModel::dressedSlot() const {
    const int count = stackCount();
    return activeSlot_ && *activeSlot_ < count ? *activeSlot_ : count - 1;
}

bool CharmLibraryViewModel::canMoveDressedUp() const { return stackCount() >= 2 && dressedSlot() > 0; }
bool CharmLibraryViewModel::canMoveDressedDown() const { return dressedSlot() < stackCount() - 1; }

std::vector<RopeItem> CharmLibraryViewModel::ropeItems() const {
    const QString query = folded(searchText_);
    // Of the filters only Favorites carries over to ropes; under the others each style stays
    // listed, subject to the search.
    const bool favouritesOnly = filter_.is<Filter::Favorites>();
    std::vector<RopeItem> kept;
    for (const RopeStyle style : allCases<RopeStyle>()) {
        RopeItem item{style, std::string(displayName(style)), std::string(summary(style))};
        if (favouritesOnly && !charmManager_.isFavoriteRope(style)) continue;
        if (!found(query, item.name + ' ' + item.summary)) continue;
        kept.push_back(std::move(item));
    }
    return kept;
}

RopeStyle CharmLibraryViewModel::currentRope() const { return charmManager_.ropeStyle(); }

void CharmLibraryViewModel::focus(int slot) {
    setAddingSlot(false);
    setActiveSlot(slot);
    // ropeSlots() returns its own vector, so observers of the selection cannot disturb this loop.
    // A slot number that is not on the rope leaves the selection as it was.
    for (const RopeSlot& shown : ropeSlots()) {
        if (shown.slot() == slot) setSelection(shown.charm);
    }
}

void CharmLibraryViewModel::beginAddingSlot() {
    if (!canAddSlot()) return;
    setAddingSlot(true);
    // With no active slot, none is marked as being dressed until the charm is added or
    // cancelAddingSlot() returns to the last one.
    setActiveSlot(std::nullopt);
}

void CharmLibraryViewModel::cancelAddingSlot() {
    setAddingSlot(false);
    setActiveSlot(stackCount() - 1);
}

void CharmLibraryViewModel::addSelectionToRope() {
    if (!canAddSlot()) return;
    charmManager_.addToRope(selection_);
    setAddingSlot(false);
    // The count is read after the charm was added: a rope that grew from two slots to three makes
    // slot 2 active.
    setActiveSlot(stackCount() - 1);
}

void CharmLibraryViewModel::choose(const CharmID& chosen) {
    // A copy: observers of the selection may rebuild whatever list the caller's id lives in.
    const CharmID id = chosen;
    setSelection(id);
    // While adding, the charm goes onto the rope as a new one. Otherwise, or if the rope has
    // become full in the meantime, it is placed in the dressed slot.
    if (isAddingSlot_ && canAddSlot()) {
        charmManager_.addToRope(id);
        setAddingSlot(false);
        setActiveSlot(stackCount() - 1);
    } else {
        charmManager_.place(id, dressedSlot());
    }
}

void CharmLibraryViewModel::remove(int slot) {
    if (!canRemoveSlot()) return;
    charmManager_.removeFromRope(slot);
    // Worked out on the shortened rope, so an active slot past its end comes back to the last one:
    // with three slots and slot 2 active, removing one leaves slot 1 active.
    setActiveSlot(std::min(stackCount() - 1, dressedSlot()));
}

void CharmLibraryViewModel::move(int from, int to) {
    charmManager_.moveOnRope(from, to);
    // The active slot follows the moved charm, held within the rope.
    setActiveSlot(std::min(stackCount() - 1, to));
}

void CharmLibraryViewModel::moveDressed(int offset) {
    const int from = dressedSlot();
    const int target = from + offset;
    // A step off either end is ignored: with three slots and slot 2 dressed, an offset of 1 gives
    // 3, which is not below 3, so nothing moves.
    if (target >= 0 && target < stackCount() && target != from) move(from, target);
}

void CharmLibraryViewModel::setSize(double size, int slot) { charmManager_.setSize(size, slot); }

void CharmLibraryViewModel::chooseRope(RopeStyle style) {
    assign(selectedRope_, style);
    // Told to the manager even when assign() saw no change, since the rope's style may have been
    // changed elsewhere after it was last chosen here.
    charmManager_.setRopeStyle(style);
}

bool CharmLibraryViewModel::isFavoriteRope(RopeStyle style) const { return charmManager_.isFavoriteRope(style); }
void CharmLibraryViewModel::toggleFavoriteRope(RopeStyle style) { charmManager_.toggleFavoriteRope(style); }

// One shortcut serves both sides of the page, acting on the rope style or the charm according to
// the collection shown.
void CharmLibraryViewModel::toggleFavoriteOfShown() {
    if (collection_ == LibraryCollection::ropes) toggleFavoriteRope();
    else toggleFavorite();
}

} // namespace tovrel
