#pragma once

#include "Models/CharmKind.h"
#include "Utilities/Json.h"
#include "Utilities/UUID.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace tovrel {

// Which charm: a built-in kind or a user-made charm. Stored everywhere as one string, the
// kind's raw value or "custom:" and the upper-case UUID.
class CharmID {
public:
    static CharmID builtIn(CharmKind kind) { return CharmID(kind); }
    static CharmID custom(const UUID& uuid) { return CharmID(uuid); }

    // The shipped default charm (kind 17), hung whenever a stack would otherwise be empty.
    static const CharmID& shipped();

    // Exactly a kind's raw value, or "custom:" and a 36-character UUID; nothing else parses.
    static std::optional<CharmID> fromStorageValue(std::string_view text);

    std::string storageValue() const;
    bool isCustom() const { return std::holds_alternative<UUID>(value_); }
    std::optional<UUID> customID() const;
    std::optional<CharmKind> kind() const;

    friend bool operator==(const CharmID&, const CharmID&) = default;

    // Coded as one string. Decoding throws DecodingError: typeMismatch for a non-string,
    // dataCorrupted for a string that does not parse.
    Json toJson() const { return storageValue(); }
    static CharmID fromJson(const Json& json);

private:
    explicit CharmID(std::variant<CharmKind, UUID> value) : value_(value) {}

    std::variant<CharmKind, UUID> value_;

    friend struct std::hash<CharmID>;
};

} // namespace tovrel

template <> struct std::hash<tovrel::CharmID> {
    std::size_t operator()(const tovrel::CharmID& id) const noexcept {
        return std::hash<std::variant<tovrel::CharmKind, tovrel::UUID>>()(id.value_);
    }
};
