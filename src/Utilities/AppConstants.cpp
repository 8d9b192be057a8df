/*
 * Reads the program's texts from a JSON table and supplies a fallback for each one that is
 * unusable. The getters go through valueOr(), which takes what lookUp() accepts or else the
 * fallback; Registry::endpoint() alone can take its address from the environment first. Nothing is
 * cached here, so a getter's result follows the table it is given.
 */
#include "Utilities/AppConstants.h"

#include <cstdlib>
#include <optional>
#include <string_view>

namespace tovrel::AppConstants {

namespace {

// An "@NAME@" left behind when the table was generated without that variable.
bool isBuildPlaceholder(std::string_view value) {
    // Three characters leave at least one between the signs, and testing the size first keeps
    // front() and back() off an empty view. "@NAME@" matches; "@@" and "@a b@" do not.
    if (value.size() < 3 || value.front() != '@' || value.back() != '@') return false;
    for (char c : value.substr(1, value.size() - 2)) {
        const bool word =
            (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
        if (!word) return false;
    }
    return true;
}

std::optional<std::string> lookUp(const Json& information, const char* key) {
    if (!information.is_object()) return std::nullopt;
    const auto it = information.find(key);
    if (it == information.end() || !it->is_string()) return std::nullopt;
    const auto& value = it->get_ref<const std::string&>();
    // A text with "$(" further in is kept, since only the start is tested, while the "@" form must
    // span the whole value.
    if (value.empty() || value.starts_with("$(") || isBuildPlaceholder(value)) return std::nullopt;
    return value;
}

std::string valueOr(const Json& information, const char* key, const char* fallback) {
    return lookUp(information, key).value_or(fallback);
}

} // namespace

std::string bundleIdentifier(const Json& information) {
    return valueOr(information, kBundleIdentifierKey, "com.tovrel.Tovrel");
}

std::string shortVersion(const Json& information) {
    return valueOr(information, kShortVersionKey, "1.0.0");
}

std::string buildNumber(const Json& information) {
    return valueOr(information, kBuildNumberKey, "1");
}

std::string copyright(const Json& information) {
    return valueOr(information, kCopyrightKey, "Copyright © 2026 The Tovrel developers");
}

std::string websiteHost(const Json& information) { return valueOr(information, kWebsiteHostKey, ""); }

namespace Registry {
std::string url(const Json& information) {
    return valueOr(information, kRegistryURLKey, "");
}

std::string endpoint() {
#ifndef TOVREL_RELEASE_IDENTIFIER
    const char* test = std::getenv("TOVREL_TEST_REGISTRY_URL");
    if (test && std::string_view(test).starts_with("https://")) return test;
#endif
    return url();
}
} // namespace Registry

namespace Updates {
std::string feedURL(const Json& information) { return valueOr(information, kUpdateFeedURLKey, ""); }
} // namespace Updates

namespace Creator {
std::string profileURL(const Json& information) { return valueOr(information, kCreatorProfileKey, ""); }
std::string handle(const Json& information) { return valueOr(information, kCreatorHandleKey, ""); }
std::string supportEmail(const Json& information) { return valueOr(information, kCreatorSupportKey, ""); }
std::string signature(const Json& information) { return valueOr(information, kCreatorSignatureKey, ""); }
std::string upiID(const Json& information) { return valueOr(information, kCreatorUPIIDKey, ""); }
} // namespace Creator

} // namespace tovrel::AppConstants
