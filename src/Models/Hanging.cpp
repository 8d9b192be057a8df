/*
 * Changes the charm stack, then passes the charm and whether anything changed to one shared step
 * that updates the recent list and the hung count.
 */
#include "Models/Hanging.h"

#include "Models/AppSettings.h"

#include <algorithm>
#include <limits>

namespace tovrel {

void Hanging::remember(const CharmID& charm, bool changed, AppSettings& settings) {
    std::vector<CharmID> recent{charm};
    for (const CharmID& id : settings.recentCharms) {
        // Skipping the charm here avoids a duplicate: remembering C over A, B, C gives C, A, B.
        if (id != charm) recent.push_back(id);
    }
    if (recent.size() > AppSettings::maxRecentCharms)
        recent.erase(recent.begin() + AppSettings::maxRecentCharms, recent.end());
    settings.recentCharms = std::move(recent);
    // A stored count may be anything up to the largest integer; it stops there rather than wrap.
    std::int64_t& hung = settings.milestones.charmsHung;
    if (changed && hung < std::numeric_limits<std::int64_t>::max()) hung += 1;
}

void Hanging::hang(const CharmID& charm, int position, AppSettings& settings) {
    CharmStack& stack = settings.overlay.stack;
    const int clamped = std::min(std::max(position, 0), stack.count() - 1);
    // Compared before the set below, after which the two would be equal. Hanging the same charm
    // again still moves it to the front.
    const bool changed = stack[clamped] != charm;
    stack.set(clamped, charm);
    remember(charm, changed, settings);
}

void Hanging::add(const CharmID& charm, AppSettings& settings) {
    CharmStack& stack = settings.overlay.stack;
    const int before = stack.count();
    stack.add(charm);
    remember(charm, stack.count() != before, settings);
}

} // namespace tovrel
