#pragma once

#include "Utilities/Json.h"

#include <string>

// The program's information table (identifier, version, build number, copyright, registry
// address). Each value is read from the table every time it is asked for; a value that is not
// a string, is empty, or is still an unexpanded build placeholder ("$(…" or "@NAME@") counts
// as missing and gives the fallback. Every function takes the table so tests can pass their own.
namespace tovrel::AppConstants {

// Keys of the information table.
inline constexpr const char* kBundleIdentifierKey = "CFBundleIdentifier";
inline constexpr const char* kShortVersionKey = "CFBundleShortVersionString";
inline constexpr const char* kBuildNumberKey = "CFBundleVersion";
inline constexpr const char* kCopyrightKey = "NSHumanReadableCopyright";
inline constexpr const char* kRegistryURLKey = "TovrelRegistryURL";
inline constexpr const char* kUpdateFeedURLKey = "TovrelUpdateFeedURL";
inline constexpr const char* kCreatorProfileKey = "TovrelCreatorProfileURL";
inline constexpr const char* kCreatorHandleKey = "TovrelCreatorHandle";
inline constexpr const char* kCreatorSupportKey = "TovrelCreatorSupportEmail";
inline constexpr const char* kWebsiteHostKey = "TovrelWebsiteHost";
inline constexpr const char* kCreatorSignatureKey = "TovrelCreatorSignature";
inline constexpr const char* kCreatorUPIIDKey = "TovrelCreatorUPIID";

// The table the build generated, as a JSON object of the keys above. Defined in a generated
// source: the build's own in the core, or another one linked into a test program.
const Json& buildInformation();

std::string bundleIdentifier(const Json& information = buildInformation());
std::string shortVersion(const Json& information = buildInformation());
std::string buildNumber(const Json& information = buildInformation());
std::string copyright(const Json& information = buildInformation());
// Host name of the program's web site (no scheme); empty when the build names none.
std::string websiteHost(const Json& information = buildInformation());

namespace Registry {
// The registry endpoint; the empty string means the registry is not configured.
std::string url(const Json& information = buildInformation());
// The address the program uses: `url()`, or in a development build the https address in
// TOVREL_TEST_REGISTRY_URL when set (tests point the registry and the feed at their own peer).
std::string endpoint();
} // namespace Registry

namespace Updates {
// The update feed; the empty string means the program never updates itself.
std::string feedURL(const Json& information = buildInformation());
} // namespace Updates

// The creator card's contacts; the empty string means the build names none.
namespace Creator {
std::string profileURL(const Json& information = buildInformation());
std::string handle(const Json& information = buildInformation());
std::string supportEmail(const Json& information = buildInformation());
// The maker's signature name under notes, and the payment id of the support sheet.
std::string signature(const Json& information = buildInformation());
std::string upiID(const Json& information = buildInformation());
} // namespace Creator

} // namespace tovrel::AppConstants
