/*
 * Joins a charm's texts into the one string that the library search looks through.
 */
#include "Views/Library/CharmLibraryItem.h"

namespace tovrel {

std::string CharmLibraryItem::searchText() const {
    std::string joined = name + ' ' + region + ' ' + description;
    for (const std::string& tag : tags) {
        joined += ' ';
        joined += tag;
    }
    return joined;
}

} // namespace tovrel
