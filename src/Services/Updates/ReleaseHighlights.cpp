/*
 * Holds the texts for one feature release and decides whether a launch has just crossed into it,
 * comparing only the first two version pieces.
 */
#include "Services/Updates/ReleaseHighlights.h"

namespace tovrel::ReleaseHighlights {

const std::array<Item, 4> items = {{
    {"bubble.left", "News from the charm",
     "New charms and collections pop up in glass under your charm, swing with it, and leave on their own. "
     "Close one any time with \u00d7."},
    {"arrow.down.circle", "Update from the charm",
     "When a new version is ready, a card under the charm says what's new. Update in Background installs it, "
     "or it waits until you're away."},
    {"contextualmenu.and.cursorarrow", "Right-click the charm",
     "The Library and Hide Charm, right where the charm hangs."},
    {"speedometer", "A smoother Library",
     "Charm cards use pictures made ahead of time, so the Library opens and scrolls without a stutter."},
}};

// For 2..3.1 the piece 2 is kept, the empty one is skipped without counting, 3 makes two and the
// loop stops, giving 2.3.
std::string feature(const std::string& version) {
    std::string result;
    int kept = 0;
    std::size_t start = 0;
    while (start <= version.size() && kept < 2) {
        const std::size_t dot = version.find('.', start);
        const std::size_t end = dot == std::string::npos ? version.size() : dot;
        if (end > start) {
            if (kept > 0) result += '.';
            result.append(version, start, end - start);
            ++kept;
        }
        if (dot == std::string::npos) break;
        start = dot + 1;
    }
    return result;
}

// From 2.2.4 to 2.3.0 is true; from 2.3.0 to 2.3.1 is false, being the same feature release. With
// no previous version, as on a first launch, it is false.
bool shouldShow(const std::optional<std::string>& previous, const std::string& current) {
    return feature(current) == featureVersion && previous && feature(*previous) != featureVersion;
}

} // namespace tovrel::ReleaseHighlights
