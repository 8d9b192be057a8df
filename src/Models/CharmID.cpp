/*
 * Converts a charm identity to and from its single stored string. The variant inside holds either
 * a built-in kind or a UUID, and the accessors report which by returning an empty optional for the
 * other. fromJson adds error reporting on top of fromStorageValue, which merely returns nothing
 * for text it cannot read.
 */
#include "Models/CharmID.h"

namespace tovrel {
namespace {
constexpr std::string_view kCustomPrefix = "custom:";
}

const CharmID& CharmID::shipped() {
    // A static object, so the returned reference stays valid after the call.
    static const CharmID id = builtIn(CharmKind::gardenSpider);
    return id;
}

std::optional<CharmID> CharmID::fromStorageValue(std::string_view text) {
    // Raw kind names are tried first, so a kind whose raw value began with "custom:" would win
    // over a UUID.
    if (auto kind = fromRawValue<CharmKind>(text)) return builtIn(*kind);
    if (!text.starts_with(kCustomPrefix)) return std::nullopt;
    if (auto uuid = UUID::parse(text.substr(kCustomPrefix.size()))) return custom(*uuid);
    return std::nullopt;
}

std::string CharmID::storageValue() const {
    // The prefix is the same constant that parsing strips, which keeps the two directions in step.
    if (const auto* uuid = std::get_if<UUID>(&value_)) return std::string(kCustomPrefix) + uuid->string();
    return std::string(rawValue(std::get<CharmKind>(value_)));
}

std::optional<UUID> CharmID::customID() const {
    if (const auto* uuid = std::get_if<UUID>(&value_)) return *uuid;
    return std::nullopt;
}

std::optional<CharmKind> CharmID::kind() const {
    if (const auto* kind = std::get_if<CharmKind>(&value_)) return *kind;
    return std::nullopt;
}

CharmID CharmID::fromJson(const Json& json) {
    if (!json.is_string()) throw DecodingError(DecodingError::Kind::typeMismatch, "expected a string");
    const auto& text = json.get_ref<const std::string&>();
    if (auto id = fromStorageValue(text)) return *id;
    throw DecodingError(DecodingError::Kind::dataCorrupted, "Unrecognised charm identifier '" + text + "'.");
}

} // namespace tovrel
