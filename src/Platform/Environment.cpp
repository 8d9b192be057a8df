/*
 * Supplies two interchangeable lookups, one asking the live environment at each call, the other
 * answering from a map.
 */
#include "Platform/Environment.h"

#include <cstdlib>

namespace tovrel {

EnvironmentLookup processEnvironment() {
    return [](const std::string& name) -> std::optional<std::string> {
        const char* value = std::getenv(name.c_str());
        if (!value) return std::nullopt;
        return std::string(value);
    };
}

EnvironmentLookup fixedEnvironment(std::map<std::string, std::string> variables) {
    // The closure owns the map, so the lookup can outlive the caller's variables.
    return [variables = std::move(variables)](const std::string& name) -> std::optional<std::string> {
        const auto it = variables.find(name);
        if (it == variables.end()) return std::nullopt;
        return it->second;
    };
}

} // namespace tovrel
