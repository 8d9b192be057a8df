#pragma once

#include "Utilities/RawValue.h"

#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tovrel {

using Json = nlohmann::json;

// A stored record that cannot be read: what a strict decoder throws.
class DecodingError : public std::runtime_error {
public:
    enum class Kind { keyNotFound, typeMismatch, dataCorrupted };
    DecodingError(Kind kind, const std::string& what) : std::runtime_error(what), kind_(kind) {}
    Kind kind() const { return kind_; }

private:
    Kind kind_;
};

namespace json {

// Deeper than any record the program stores. Copying, comparing and writing a value recurse
// once per level, so text from a file is refused beyond this before anything walks it.
inline constexpr int kMaximumDepth = 64;

// `text` as JSON, or none when it is not JSON or nests objects and arrays more than
// `maximumDepth` levels deep (then `tooDeep`, when given, is set).
std::optional<Json> parseNested(std::string_view text, int maximumDepth = kMaximumDepth, bool* tooDeep = nullptr);

inline const Json& require(const Json& object, const char* key) {
    if (!object.is_object()) throw DecodingError(DecodingError::Kind::typeMismatch, "expected an object");
    auto it = object.find(key);
    if (it == object.end()) throw DecodingError(DecodingError::Kind::keyNotFound, std::string("missing key ") + key);
    return *it;
}

// A number (integers count as doubles).
inline double requireNumber(const Json& object, const char* key) {
    const Json& value = require(object, key);
    if (!value.is_number())
        throw DecodingError(DecodingError::Kind::typeMismatch, std::string(key) + " is not a number");
    return value.get<double>();
}

// A number, or none when the key is missing or null.
inline std::optional<double> optionalNumber(const Json& object, const char* key) {
    if (!object.is_object()) throw DecodingError(DecodingError::Kind::typeMismatch, "expected an object");
    auto it = object.find(key);
    if (it == object.end() || it->is_null()) return std::nullopt;
    if (!it->is_number())
        throw DecodingError(DecodingError::Kind::typeMismatch, std::string(key) + " is not a number");
    return it->get<double>();
}

inline bool requireBool(const Json& object, const char* key) {
    const Json& value = require(object, key);
    if (!value.is_boolean())
        throw DecodingError(DecodingError::Kind::typeMismatch, std::string(key) + " is not a boolean");
    return value.get<bool>();
}

inline std::string requireString(const Json& object, const char* key) {
    const Json& value = require(object, key);
    if (!value.is_string())
        throw DecodingError(DecodingError::Kind::typeMismatch, std::string(key) + " is not a string");
    return value.get<std::string>();
}

// An enumeration stored as its raw value; an unknown name is corrupted data.
template <class E> E decodeRaw(const Json& value) {
    if (!value.is_string()) throw DecodingError(DecodingError::Kind::typeMismatch, "expected a string");
    auto parsed = fromRawValue<E>(value.get_ref<const std::string&>());
    if (!parsed)
        throw DecodingError(DecodingError::Kind::dataCorrupted,
                            "invalid raw value " + value.get<std::string>());
    return *parsed;
}

} // namespace json
} // namespace tovrel
