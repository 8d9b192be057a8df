#pragma once

#include "Platform/UserDefaults.h"
#include "Utilities/Json.h"

#include <optional>

namespace tovrel {

// The JSON form of one user-defaults value: flags, numbers and texts as JSON values, data as
// {"data": base64}, dates as {"date": seconds since 1970}.
Json encodeDefaultsValue(const UserDefaults::Value& value);
// The value a JSON form stands for; none for any other shape (bad base64 among them).
std::optional<UserDefaults::Value> decodeDefaultsValue(const Json& json);

} // namespace tovrel
