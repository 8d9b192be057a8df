#pragma once

#include "Models/CharmKind.h"
#include "Models/Charms/Charm.h"

namespace tovrel {

// A charm that stands for one built-in kind, and takes its identity and names from it.
class BuiltInCharm : public Charm {
public:
    virtual CharmKind kind() const = 0;

    CharmID id() const final { return CharmID::builtIn(kind()); }
    std::string displayName() const final { return std::string(tovrel::displayName(kind())); }
    std::string symbolName() const final { return std::string(tovrel::symbolName(kind())); }
};

} // namespace tovrel
