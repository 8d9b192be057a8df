#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>

namespace tovrel {

// Reads one environment variable; none when it is unset.
using EnvironmentLookup = std::function<std::optional<std::string>(const std::string& name)>;

// The process environment.
EnvironmentLookup processEnvironment();

// A fixed set of variables, for tests.
EnvironmentLookup fixedEnvironment(std::map<std::string, std::string> variables);

} // namespace tovrel
