/*
 * Reads typed values out of a JSON object by key in two stages: a lookup that treats an absent key
 * and null alike, then a converter that gives none for a value of the wrong shape. The strict,
 * required and tolerant readers share the same converters and differ in what a failure does: the
 * first two throw through malformed, the last passes the none on. No state is kept, so calls may
 * come in any order.
 */
#include "Models/SettingsJson.h"

#include <cmath>
#include <limits>

namespace tovrel::settingsjson {

// The pointer aims into `object` and is good only while that object lives unmodified. A value that
// is not an object, such as an array, counts as having no keys.
const Json* present(const Json& object, const char* key) {
    if (!object.is_object()) return nullptr;
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) return nullptr;
    return &*it;
}

void malformed(const char* key, const char* expected) {
    throw DecodingError(DecodingError::Kind::typeMismatch, std::string(key) + " is not " + expected);
}

std::optional<bool> asBool(const Json& value) {
    if (!value.is_boolean()) return std::nullopt;
    return value.get<bool>();
}

// Integers are accepted too, but one beyond 2^53 may be rounded on its way to double.
std::optional<double> asNumber(const Json& value) {
    if (!value.is_number()) return std::nullopt;
    return value.get<double>();
}

std::optional<std::int64_t> asInteger(const Json& value) {
    // The library calls unsigned values integers as well, so they are excluded here and get their
    // own range check below.
    if (value.is_number_integer() && !value.is_number_unsigned()) return value.get<std::int64_t>();
    if (value.is_number_unsigned()) {
        const auto n = value.get<std::uint64_t>();
        // Without this test the cast would turn 9223372036854775808 into a negative number.
        if (n > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
        return static_cast<std::int64_t>(n);
    }
    // 3.0 gives 3 and 3.5 gives none. The range test is written negated so that NaN fails it, and
    // it guards the cast, which is undefined for values out of range.
    if (value.is_number_float()) {
        const double d = value.get<double>();
        // 2^63 itself is out of range; every double below it converts exactly.
        if (!(d >= -9223372036854775808.0 && d < 9223372036854775808.0) || std::trunc(d) != d) return std::nullopt;
        return static_cast<std::int64_t>(d);
    }
    return std::nullopt;
}

std::optional<std::string> asString(const Json& value) {
    if (!value.is_string()) return std::nullopt;
    return value.get<std::string>();
}

// One bad element rejects the whole list: ["a", 1] gives none, not ["a"]. An empty array gives an
// empty list, which differs from none.
std::optional<std::vector<std::string>> asStrings(const Json& value) {
    if (!value.is_array()) return std::nullopt;
    std::vector<std::string> out;
    out.reserve(value.size());
    for (const Json& element : value) {
        if (!element.is_string()) return std::nullopt;
        out.push_back(element.get<std::string>());
    }
    return out;
}

std::optional<std::vector<double>> asNumbers(const Json& value) {
    if (!value.is_array()) return std::nullopt;
    std::vector<double> out;
    out.reserve(value.size());
    for (const Json& element : value) {
        if (!element.is_number()) return std::nullopt;
        out.push_back(element.get<double>());
    }
    return out;
}

namespace {

// None from here means absent or null alone; a none from `read` means the wrong shape and throws.
template <class T, class Read>
std::optional<T> strict(const Json& object, const char* key, Read read, const char* expected) {
    const Json* value = present(object, key);
    if (!value) return std::nullopt;
    auto parsed = read(*value);
    if (!parsed) malformed(key, expected);
    return parsed;
}

// The return type is taken from `read` without calling it, because a bare nullopt could not be
// deduced to the reader's optional.
template <class Read> auto tolerant(const Json& object, const char* key, Read read) -> decltype(read(object)) {
    const Json* value = present(object, key);
    if (!value) return std::nullopt;
    return read(*value);
}

} // namespace

std::optional<bool> strictBool(const Json& object, const char* key) {
    return strict<bool>(object, key, asBool, "a Boolean");
}
std::optional<double> strictNumber(const Json& object, const char* key) {
    return strict<double>(object, key, asNumber, "a number");
}
std::optional<std::int64_t> strictInteger(const Json& object, const char* key) {
    return strict<std::int64_t>(object, key, asInteger, "an integer");
}

namespace {

// Dereferencing is sound because malformed never returns. The result is a plain value, so callers
// have no none to handle.
template <class Read> auto required(const Json& object, const char* key, Read read, const char* expected) {
    auto parsed = read(json::require(object, key));
    if (!parsed) malformed(key, expected);
    return *parsed;
}

} // namespace

std::int64_t requiredInteger(const Json& object, const char* key) {
    return required(object, key, asInteger, "an integer");
}
std::vector<std::string> requiredStrings(const Json& object, const char* key) {
    return required(object, key, asStrings, "an array of strings");
}
std::vector<double> requiredNumbers(const Json& object, const char* key) {
    return required(object, key, asNumbers, "an array of numbers");
}

std::optional<bool> tolerantBool(const Json& object, const char* key) { return tolerant(object, key, asBool); }
std::optional<std::int64_t> tolerantInteger(const Json& object, const char* key) {
    return tolerant(object, key, asInteger);
}
std::optional<std::string> tolerantString(const Json& object, const char* key) {
    return tolerant(object, key, asString);
}
std::optional<std::vector<std::string>> tolerantStrings(const Json& object, const char* key) {
    return tolerant(object, key, asStrings);
}
std::optional<std::vector<double>> tolerantNumbers(const Json& object, const char* key) {
    return tolerant(object, key, asNumbers);
}

// Duplicates stay, and dropped strings leave no gap, so positions in the result need not match
// those in the input.
std::vector<CharmID> charmIDs(const std::vector<std::string>& strings) {
    std::vector<CharmID> ids;
    for (const std::string& s : strings) {
        if (auto id = CharmID::fromStorageValue(s)) ids.push_back(*id);
    }
    return ids;
}

// Hands the value back so that the check can wrap an expression in place. `key` serves the message
// alone, and the error is std::domain_error, not the readers' DecodingError.
double finite(double value, const char* key) {
    if (!std::isfinite(value))
        throw std::domain_error(std::string("The value of ") + key + " is not a finite number.");
    return value;
}

} // namespace tovrel::settingsjson
