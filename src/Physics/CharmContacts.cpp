/*
 * Turns the contact depths noted during a step into collisions, one when a pair begins to touch.
 * Notes come first, then close compares them with the previous step and resets the depths, and
 * take hands over and empties the list.
 */
#include "Physics/CharmContacts.h"

#include <utility>

namespace tovrel {

// Needs a < b < count. With count 4, pairs 01, 02, 03, 12, 13, 23 get 0 to 5: (1,2) is 1 * 6 / 2 +
// 0 = 3.
int CharmContacts::pairIndex(int a, int b, int count) { return a * (2 * count - a - 1) / 2 + (b - a - 1); }

void CharmContacts::note(int pair, double newDepth) {
    if (pair < 0 || pair >= pairCount) return;
    auto& entry = depth[static_cast<std::size_t>(pair)];
    // A negative depth means no contact yet, so the first note of a step wins.
    if (entry < 0) entry = newDepth;
}

void CharmContacts::close(int count, double timeStep) {
    if (count < 2) return;
    for (int i = 0; i < count; ++i) {
        for (int j = i + 1; j < count; ++j) {
            const int p = pairIndex(i, j, count);
            if (p < 0 || p >= pairCount) continue;
            const auto k = static_cast<std::size_t>(p);
            const bool inContact = depth[k] >= 0;
            if (inContact && !touching[k] && timeStep > 0 && pending.size() < maximumPending) {
                pending.push_back({i, j, depth[k] / timeStep});
            }
            // Updated even when no collision was stored, so a contact skipped for a full list is
            // not reported later while it lasts.
            touching[k] = inContact;
            depth[k] = -1;
        }
    }
}

void CharmContacts::forget() {
    touching.fill(false);
    depth.fill(-1);
    pending.clear();
}

std::vector<CharmCollision> CharmContacts::take() { return std::exchange(pending, {}); }

} // namespace tovrel
