/*
 * Finds a composed picture by scanning a short queue for an equal request, and has the caller's
 * maker compose it on a miss. The lock is held for the scan and again for the insert, but not
 * while composing, so a slow composition does not block other threads.
 */
#include "Views/Overlay/CharmSpriteCache.h"

namespace tovrel {

namespace {
bool sameDetails(const std::vector<CharmDetail>& a, const std::vector<CharmDetail>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!(a[i].style == b[i].style) || a[i].path != b[i].path) return false;
    return true;
}
} // namespace

CharmSpriteCache& CharmSpriteCache::shared() {
    static CharmSpriteCache cache;
    return cache;
}

bool CharmSpriteCache::same(const Request& a, const Request& b) {
    if (a.pixelWidth != b.pixelWidth || a.pixelHeight != b.pixelHeight || a.highlight != b.highlight ||
        a.shadowed != b.shadowed || a.bitmap.has_value() != b.bitmap.has_value() || a.picture != b.picture)
        return false;
    if (a.picture) return a.region == b.region && a.dark == b.dark && a.usage == b.usage;
    // Images that share their pixels compare equal at once; paths compare element by element.
    if (a.bitmap) return a.fingerprint == b.fingerprint && *a.bitmap == *b.bitmap;
    return a.palette == b.palette && a.silhouette == b.silhouette && sameDetails(a.details, b.details);
}

std::optional<CharmSpriteCache::Sprite> CharmSpriteCache::sprite(const Request& request, const Maker& make) {
    {
        std::lock_guard guard(lock_);
        for (const Entry& entry : entries_)
            if (same(entry.request, request)) return entry.sprite;
    }
    auto made = make(request);
    // A failed composition is not kept, so the next equal request tries again.
    if (!made) return std::nullopt;
    std::lock_guard guard(lock_);
    // Another thread may have added an equal entry meanwhile; scans then return the older one, and
    // the duplicate just takes a place until it is dropped.
    entries_.push_back({request, *made});
    if (entries_.size() > kLimit) entries_.pop_front();
    return made;
}

std::size_t CharmSpriteCache::count() const {
    std::lock_guard guard(lock_);
    return entries_.size();
}

} // namespace tovrel
