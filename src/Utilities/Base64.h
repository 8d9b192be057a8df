#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tovrel {

// Standard base64 (RFC 4648, with padding).
std::string base64Encode(std::span<const std::uint8_t> bytes);

// The decoded bytes, or none when `text` is not canonical padded base64.
std::optional<std::vector<std::uint8_t>> base64Decode(std::string_view text);

} // namespace tovrel
