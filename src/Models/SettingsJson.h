#pragma once

#include "Models/CharmID.h"
#include "Utilities/Json.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Reading the settings document's keys under its two policies. Strict: absent or null gives
// none, a value of the wrong shape throws DecodingError. Tolerant: the wrong shape gives none too.
namespace tovrel::settingsjson {

// The value under `key`, or none when it is absent or null.
const Json* present(const Json& object, const char* key);

[[noreturn]] void malformed(const char* key, const char* expected);

// Booleans are only true and false; numbers include integers; an integer is a whole number
// within the 64-bit range (a whole-valued float such as 3.0 counts).
std::optional<bool> asBool(const Json& value);
std::optional<double> asNumber(const Json& value);
std::optional<std::int64_t> asInteger(const Json& value);
std::optional<std::string> asString(const Json& value);
// An array wholly of strings (or of numbers); anything else is malformed.
std::optional<std::vector<std::string>> asStrings(const Json& value);
std::optional<std::vector<double>> asNumbers(const Json& value);

std::optional<bool> strictBool(const Json& object, const char* key);
std::optional<double> strictNumber(const Json& object, const char* key);
std::optional<std::int64_t> strictInteger(const Json& object, const char* key);

// Required: absent, null or the wrong shape all throw.
std::int64_t requiredInteger(const Json& object, const char* key);
std::vector<std::string> requiredStrings(const Json& object, const char* key);
std::vector<double> requiredNumbers(const Json& object, const char* key);

std::optional<bool> tolerantBool(const Json& object, const char* key);
std::optional<std::int64_t> tolerantInteger(const Json& object, const char* key);
std::optional<std::string> tolerantString(const Json& object, const char* key);
std::optional<std::vector<std::string>> tolerantStrings(const Json& object, const char* key);
std::optional<std::vector<double>> tolerantNumbers(const Json& object, const char* key);

// An enumeration stored by case name; an unknown name is malformed.
template <class E> std::optional<E> tolerantRaw(const Json& object, const char* key) {
    const auto name = tolerantString(object, key);
    return name ? fromRawValue<E>(*name) : std::nullopt;
}

// The strings that name a charm, in order; the others dropped.
std::vector<CharmID> charmIDs(const std::vector<std::string>& strings);

// A number the document can hold; the encoder refuses the others.
double finite(double value, const char* key);

} // namespace tovrel::settingsjson
