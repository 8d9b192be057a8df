#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace tovrel {

// Enumerations whose stored form is their case name provide, next to the enum:
//   template <> struct EnumTraits<E> { static constexpr std::array<std::string_view, N> names{...}; };
// Cases are numbered 0…N−1 in declaration order; the names are their raw values.
template <class E> struct EnumTraits;

template <class E> constexpr std::size_t caseCount() { return EnumTraits<E>::names.size(); }

template <class E> constexpr std::string_view rawValue(E value) {
    return EnumTraits<E>::names[static_cast<std::size_t>(value)];
}

// The case whose raw value is `raw` (case-sensitive), or none.
template <class E> constexpr std::optional<E> fromRawValue(std::string_view raw) {
    const auto& names = EnumTraits<E>::names;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i] == raw) return static_cast<E>(i);
    }
    return std::nullopt;
}

template <class E> constexpr std::array<E, EnumTraits<E>::names.size()> allCases() {
    std::array<E, EnumTraits<E>::names.size()> cases{};
    for (std::size_t i = 0; i < cases.size(); ++i) cases[i] = static_cast<E>(i);
    return cases;
}

template <class E> constexpr std::size_t caseNumber(E value) { return static_cast<std::size_t>(value); }

} // namespace tovrel
