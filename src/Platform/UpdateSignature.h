#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tovrel::UpdateSignature {
// The key updates are signed with, compiled in (32 raw bytes, base64); none when the build has none.
std::optional<std::vector<std::uint8_t>> compiledPublicKey();
// Parses a base64 Ed25519 public key; none unless it is exactly 32 bytes.
std::optional<std::vector<std::uint8_t>> parsePublicKey(const std::string& base64);
// An Ed25519 signature (64 bytes) over the whole of `message`.
bool verify(std::span<const std::uint8_t> message, std::span<const std::uint8_t> signature,
            std::span<const std::uint8_t> publicKey);
} // namespace tovrel::UpdateSignature
