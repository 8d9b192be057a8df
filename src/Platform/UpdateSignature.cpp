/*
 * Checks detached Ed25519 signatures with libsodium and turns base64 text into the raw public key
 * that verify takes. Both entry points initialise the library themselves, so callers need no
 * set-up and may call in any order.
 */
#include "Platform/UpdateSignature.h"

#include <sodium.h>

namespace tovrel::UpdateSignature {

namespace {
#ifdef TOVREL_UPDATE_PUBLIC_KEY
constexpr const char* compiledKey = TOVREL_UPDATE_PUBLIC_KEY;
#else
constexpr const char* compiledKey = "";
#endif
} // namespace

std::optional<std::vector<std::uint8_t>> parsePublicKey(const std::string& base64) {
    // sodium_init returns 1 when it has already run, so only a negative result is a failure.
    if (sodium_init() < 0) return std::nullopt;
    // The spare byte lets a 33-byte key decode, and the length check then refuses it.
    std::vector<std::uint8_t> key(crypto_sign_PUBLICKEYBYTES + 1);
    std::size_t length = 0;
    if (sodium_base642bin(key.data(), key.size(), base64.data(), base64.size(), " \n\r\t", &length, nullptr,
                          sodium_base64_VARIANT_ORIGINAL) != 0)
        return std::nullopt;
    if (length != crypto_sign_PUBLICKEYBYTES) return std::nullopt;
    key.resize(length);
    return key;
}

std::optional<std::vector<std::uint8_t>> compiledPublicKey() {
    return parsePublicKey(compiledKey);
}

bool verify(std::span<const std::uint8_t> message, std::span<const std::uint8_t> signature,
            std::span<const std::uint8_t> publicKey) {
    if (sodium_init() < 0) return false;
    // libsodium gets bare pointers for these two and reads fixed lengths, so the sizes must be
    // settled first.
    if (signature.size() != crypto_sign_BYTES || publicKey.size() != crypto_sign_PUBLICKEYBYTES) return false;
    // The one-shot form: the multi-part crypto_sign_update is Ed25519ph, another signature.
    return crypto_sign_verify_detached(signature.data(), message.data(), message.size(), publicKey.data()) == 0;
}

} // namespace tovrel::UpdateSignature
