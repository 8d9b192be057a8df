/*
 * Turns choices of charms and ropes into edits of the settings, and turns ids into drawable
 * charms. Reads go straight to the settings or to the store of user-made charms, and edits run as
 * lambdas inside settingsStore_.update, so the import counter and its signal are the only state
 * kept here. Hanging a charm goes through addToRope or place and then noteChosen, which logs it
 * and may change the rope style. A user-made charm is known in two places, the store and the ids
 * in the settings; deleteCharm and the reconcile at construction keep the two in step.
 */
#include "Services/CharmManager.h"

#include "Models/CharmCollection.h"
#include "Models/Charms/BuiltInCharms.h"
#include "Models/Charms/CircleCharm.h"
#include "Models/Hanging.h"
#include "Services/Analytics/TovrelAnalytics.h"
#include "Services/CustomCharmStore.h"
#include "Services/SettingsStore.h"
#include "Utilities/Logger.h"

#include <algorithm>

namespace tovrel {

namespace {

// Takes the slots of user-made charms that are gone. Built on the first call, so it does not
// depend on the order in which other files' statics are initialised.
const CharmID& circleID() {
    static const CharmID circle = CharmID::builtIn(CharmKind::circle);
    return circle;
}

} // namespace

// Gives back the activity held so far, then takes over the other one without counting it again.
// With two live activities, assigning one to the other brings the count from 2 to 1, so
// isImporting stays true. The self check keeps a self-move from ending a live activity.
CharmManager::ImportActivity& CharmManager::ImportActivity::operator=(ImportActivity&& other) noexcept {
    if (this != &other) {
        end();
        manager_ = std::exchange(other.manager_, nullptr);
    }
    return *this;
}

// The pointer is cleared before endImport runs, so a second call, the destructor after an early
// end, or a moved-from object finds null and lowers nothing. The pointer is a plain one: the
// manager must outlive its activities.
void CharmManager::ImportActivity::end() {
    if (CharmManager* manager = std::exchange(manager_, nullptr)) manager->endImport();
}

CharmManager::CharmManager(SettingsStore& settingsStore, CustomCharmStore& customStore)
    : settingsStore_(settingsStore), customStore_(customStore) {
    // The custom store reads its manifest in its own constructor, so its entries are complete when
    // they are compared with the settings here.
    reconcile();
}

CharmManager::ImportActivity CharmManager::beginImport() {
    // Only the step from 0 to 1 notifies, and the count is raised first, so a listener already
    // reads isImporting as true. Two overlapping imports count 1, 2, 1, 0 and give two
    // notifications, not four.
    if (importCount_++ == 0) importingChanged_.notify();
    return ImportActivity(this);
}

void CharmManager::endImport() {
    if (--importCount_ == 0) importingChanged_.notify();
}

ChangeSignal& CharmManager::customCharmsChanged() { return customStore_.changed(); }

std::vector<ChangeSignal*> CharmManager::observedSignals() {
    // The pointers refer to signals inside the two stores and this manager, so they are valid only
    // while those live.
    return {&settingsStore_.changed(), &customStore_.changed(), &importingChanged_};
}

CharmID CharmManager::selection() const { return settingsStore_.settings().overlay.charm(); }

void CharmManager::setSelection(const CharmID& id) {
    if (id == selection()) return;
    settingsStore_.update([&](AppSettings& settings) {
        settings.overlay.stack.setBottom(id);
        Hanging::remember(id, true, settings);
    });
    // Logged here and not through noteChosen, so adoptRope is not run for a plain selection as it
    // is for addToRope and place.
    TovrelAnalytics::log(AnalyticsEvent::charmSelected(id));
}

CharmRef CharmManager::current() { return charm(selection()); }

CharmRef CharmManager::charm(const CharmID& id) {
    // An id without a built-in kind must carry a custom id, because that one is dereferenced
    // unchecked on the next line.
    if (const auto kind = id.kind()) return BuiltInCharms::charm(*kind);
    if (auto custom = customStore_.charm(*id.customID())) return custom;
    // One shared circle serves all ids whose picture cannot be had. The settings keep the id, so
    // its own picture is drawn again once the store can supply it.
    static const CharmRef fallback = std::make_shared<const CircleCharm>();
    return fallback;
}

CharmStack CharmManager::stack() const { return settingsStore_.settings().overlay.stack; }

RopeStyle CharmManager::ropeStyle() const { return settingsStore_.settings().overlay.ropeStyle; }

bool CharmManager::isOnRope(const CharmID& id) const { return stack().contains(id); }

void CharmManager::addToRope(const CharmID& id) {
    settingsStore_.update([&](AppSettings& settings) { Hanging::add(id, settings); });
    noteChosen(id);
}

void CharmManager::place(const CharmID& id, int position) {
    // Leaves before the update, so a charm put where it already hangs is not logged and adoptRope
    // is not run.
    if (stack()[position] == id) return;
    settingsStore_.update([&](AppSettings& settings) { Hanging::hang(id, position, settings); });
    noteChosen(id);
}

// Runs after the charm has been stored. adoptRope makes an update of its own, so one choice can
// change the settings twice.
void CharmManager::noteChosen(const CharmID& id) {
    TovrelAnalytics::log(AnalyticsEvent::charmSelected(id));
    adoptRope(id);
}

void CharmManager::adoptRope(const CharmID& id) {
    const std::optional<CharmCollection> collection = containing(id);
    // Any style other than spiderThread is left as it is, and so is the rope for a charm that
    // belongs to no collection.
    if (!collection || ropeStyle() != RopeStyle::spiderThread) return;
    const RopeStyle rope = defaultRope(*collection);
    if (rope == RopeStyle::spiderThread) return;
    // Written directly, because setRopeStyle would log the change as if the user had picked the
    // rope.
    settingsStore_.update([&](AppSettings& settings) { settings.overlay.ropeStyle = rope; });
}

void CharmManager::removeFromRope(int position) {
    settingsStore_.update([&](AppSettings& settings) { settings.overlay.stack.remove(position); });
}

void CharmManager::moveOnRope(int from, int to) {
    settingsStore_.update([&](AppSettings& settings) { settings.overlay.stack.move(from, to); });
}

void CharmManager::setSize(double size, int position) {
    settingsStore_.update([&](AppSettings& settings) { settings.overlay.stack.setSize(size, position); });
}

void CharmManager::setRopeStyle(RopeStyle style) {
    if (style == ropeStyle()) return;
    settingsStore_.update([&](AppSettings& settings) { settings.overlay.ropeStyle = style; });
    TovrelAnalytics::log(AnalyticsEvent::ropeSelected(std::string(rawValue(style))));
}

bool CharmManager::isFavorite(const CharmID& id) const {
    return settingsStore_.settings().favoriteCharms.contains(id);
}

int CharmManager::favoriteCount() const { return static_cast<int>(settingsStore_.settings().favoriteCharms.size()); }

void CharmManager::toggleFavorite(const CharmID& id) {
    settingsStore_.update([&](AppSettings& settings) {
        // erase tells how many it removed: 1 means the charm was a favourite and is now gone, 0
        // means it was not, so it is inserted.
        if (!settings.favoriteCharms.erase(id)) settings.favoriteCharms.insert(id);
    });
}

bool CharmManager::isFavoriteRope(RopeStyle style) const {
    return settingsStore_.settings().favoriteRopes.contains(style);
}

void CharmManager::toggleFavoriteRope(RopeStyle style) {
    settingsStore_.update([&](AppSettings& settings) {
        if (!settings.favoriteRopes.erase(style)) settings.favoriteRopes.insert(style);
    });
}

std::vector<CharmID> CharmManager::recentCharms() const { return settingsStore_.settings().recentCharms; }

const std::vector<CustomCharmEntry>& CharmManager::customEntries() const { return customStore_.entries(); }

std::optional<CustomCharmEntry> CharmManager::customEntry(const UUID& id) const { return customStore_.entry(id); }

std::vector<CharmMenuItem> CharmManager::menuItems() const {
    std::vector<CharmMenuItem> items;
    for (const CharmRef& charm : BuiltInCharms::all())
        items.push_back({charm->id(), charm->displayName(), charm->symbolName()});
    // User-made rows are built from the entries and not through charm(), so listing the menu
    // decodes none of their pictures.
    for (const CustomCharmEntry& entry : customStore_.entries())
        items.push_back({CharmID::custom(entry.id), entry.name, "photo.fill"});
    return items;
}

CustomCharmEntry CharmManager::saveImport(const ProcessedCharmImage& image, const std::string& name, bool select) {
    // Held as a local, so the import also ends when add throws.
    const ImportActivity saving = beginImport();
    CustomCharmEntry entry = customStore_.add(image, name);
    if (select) setSelection(CharmID::custom(entry.id));
    return entry;
}

void CharmManager::deleteCharm(const UUID& id) {
    customStore_.remove(id);
    const CharmID charm = CharmID::custom(id);
    // The store has already notified its listeners by now, while the settings still name the
    // charm. Until this update is done, charm() answers such an id with the circle.
    settingsStore_.update([&](AppSettings& settings) {
        settings.favoriteCharms.erase(charm);
        std::erase(settings.recentCharms, charm);
        settings.overlay.stack.replace(charm, circleID());
    });
}

// Gathers the missing ids first and edits afterwards. Erasing from the favourites while looping
// over them would invalidate the loop, and settings with nothing missing are not written at all.
void CharmManager::reconcile() {
    const AppSettings& settings = settingsStore_.settings();
    const auto missing = [&](const CharmID& id) {
        const std::optional<UUID> uuid = id.customID();
        // Built-in ids have no custom id, so they never count as missing.
        return uuid && !customStore_.entry(*uuid);
    };
    std::vector<CharmID> missingFavorites;
    for (const CharmID& id : settings.favoriteCharms)
        if (missing(id)) missingFavorites.push_back(id);
    std::vector<CharmID> missingShown;
    for (const CharmID& id : settings.overlay.stack.charms())
        if (missing(id)) missingShown.push_back(id);
    if (missingFavorites.empty() && missingShown.empty()) return;

    settingsStore_.update([&](AppSettings& edited) {
        for (const CharmID& id : missingFavorites)
            edited.favoriteCharms.erase(id);
        for (const CharmID& id : missingShown)
            edited.overlay.stack.replace(id, circleID());
    });
    // With 2 favourites and 1 shown charm missing, the line reads "Reconciled settings: 2 missing
    // favourite(s), 1 charm(s) replaced."
    const std::string replaced =
        missingShown.empty() ? std::string() : ", " + std::to_string(missingShown.size()) + " charm(s) replaced";
    Logger::overlay().error("Reconciled settings: " + std::to_string(missingFavorites.size()) +
                            " missing favourite(s)" + replaced + ".");
}

} // namespace tovrel
