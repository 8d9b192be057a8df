#pragma once

#include <functional>

namespace tovrel {

class CharmManager;
class CustomCharmStore;

// Gives back the artwork memory that browsing and the studio filled, when the Customize window
// closes, keeping everything the rope on screen still draws. Main thread only.
class ArtworkMemory {
public:
    struct Report {
        int rasters = 0;           // interface rasters dropped, over all built-in vector charms
        int documents = 0;         // vector documents released
        int importedBitmaps = 0;   // user-made charms' pictures dropped from the store's cache
        bool discardedWorkspace = false; // the studio's finished work was cleared

        bool isEmpty() const { return rasters == 0 && documents == 0 && importedBitmaps == 0 && !discardedWorkspace; }
        friend bool operator==(const Report&, const Report&) = default;
    };

    // `discardFinishedWork` is the studio's: it clears an open image whose charm was saved and
    // says whether it did; none while there is no studio.
    ArtworkMemory(CharmManager& manager, CustomCharmStore& store, std::function<bool()> discardFinishedWork = {})
        : manager_(manager), store_(store), discardFinishedWork_(std::move(discardFinishedWork)) {}

    Report reclaim();

private:
    CharmManager& manager_;
    CustomCharmStore& store_;
    std::function<bool()> discardFinishedWork_;
};

} // namespace tovrel
