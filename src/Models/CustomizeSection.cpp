/*
 * Maps each page of the Customize window to its title and symbol name.
 */
#include "Models/CustomizeSection.h"

namespace tovrel {

std::string_view displayName(CustomizeSection section) {
    switch (section) {
    case CustomizeSection::library: return "Library";
    case CustomizeSection::create: return "Create";
    case CustomizeSection::appearance: return "Appearance";
    case CustomizeSection::about: return "About";
    }
    // Reached only by a value outside the enumerators. With no default case, compilers can warn
    // when a new page lacks a name.
    return {};
}

std::string_view symbolName(CustomizeSection section) {
    switch (section) {
    case CustomizeSection::library: return "square.grid.2x2";
    case CustomizeSection::create: return "wand.and.sparkles";
    case CustomizeSection::appearance: return "paintbrush";
    case CustomizeSection::about: return "info.circle";
    }
    return {};
}

} // namespace tovrel
