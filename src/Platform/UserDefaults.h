#pragma once

#include "Platform/WriteResult.h"

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tovrel {

// The program's key-value preferences. Every change is stored at once; a change that could not
// be stored is reported through its result (the value is kept in memory all the same, so the
// next change that is stored carries it too).
class UserDefaults {
public:
    using Data = std::vector<std::uint8_t>;
    using Date = std::chrono::system_clock::time_point;
    using Value = std::variant<bool, double, std::string, Data, Date>;

    virtual ~UserDefaults() = default;

    // The stored value of `key`, else its registered default, else none.
    virtual std::optional<Value> object(std::string_view key) const = 0;
    // What is stored under `key` as compact JSON text, also when it reads as no value (a shape
    // of no value type, bad base64); none when nothing is stored. Registered defaults do not count.
    virtual std::optional<std::string> storedText(std::string_view key) const = 0;
    // Stores `value` under `key`.
    virtual WriteResult set(std::string_view key, Value value) = 0;
    // Removes the stored value of `key` (a registered default stays); nothing to store when absent.
    virtual WriteResult remove(std::string_view key) = 0;
    // Values answered for keys that hold nothing; kept in memory, never stored.
    virtual void registerDefaults(const std::map<std::string, Value>& defaults) = 0;

    // Typed setters, so a literal never lands in the wrong alternative.
    WriteResult setBool(std::string_view key, bool value) { return set(key, Value(value)); }
    WriteResult setNumber(std::string_view key, double value) { return set(key, Value(value)); }
    WriteResult setString(std::string_view key, std::string value) {
        return set(key, Value(std::move(value)));
    }
    WriteResult setData(std::string_view key, Data value) { return set(key, Value(std::move(value))); }
    WriteResult setDate(std::string_view key, Date value) { return set(key, Value(value)); }

    // Typed readers: none when the key holds nothing or a value of another type.
    std::optional<Data> data(std::string_view key) const { return as<Data>(key); }
    std::optional<std::string> string(std::string_view key) const { return as<std::string>(key); }
    std::optional<double> number(std::string_view key) const { return as<double>(key); }
    std::optional<Date> date(std::string_view key) const { return as<Date>(key); }
    // False when the key holds nothing or no flag.
    bool boolean(std::string_view key) const { return as<bool>(key).value_or(false); }

private:
    template <class T> std::optional<T> as(std::string_view key) const {
        auto value = object(key);
        if (!value) return std::nullopt;
        if (auto* typed = std::get_if<T>(&*value)) return std::move(*typed);
        return std::nullopt;
    }
};

} // namespace tovrel
