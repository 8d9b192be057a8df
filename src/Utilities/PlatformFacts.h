#pragma once

#include <string>
#include <string_view>

// What this build tells peers about the computer it runs on. The feed's query and an
// announcement's platform rule read the same name as the registry record, so it is kept once.
namespace tovrel::PlatformFacts {

// The platform name sent to the feed and the registry, and matched by announcements.
inline constexpr std::string_view platform = "linux";

// The four facts the registry is told, in the record's order.
struct Facts {
    std::string platform;
    std::string osVersion;    // three decimal numbers joined by "."
    std::string appVersion;   // the build's short version
    std::string architecture; // "x64", "arm64", or the kernel's machine name

    friend bool operator==(const Facts&, const Facts&) = default;
};

// The operating system's name the registry is told for a record's platform name.
std::string osName(std::string_view recordPlatform);

// VERSION_ID of an os-release text (`osRelease`, quoted or not) as three numbers ("22.04" gives
// "22.4.0"); without a usable one, the leading numbers of the kernel release `unameRelease`
// ("6.1.0-18-amd64" gives "6.1.0"); "0.0.0" when neither has a number.
std::string osVersion(std::string_view osRelease, std::string_view unameRelease);

// The registry's architecture name for the kernel's machine name.
std::string architecture(std::string_view machine);

// This computer's facts, read afresh on every call (/etc/os-release, else /usr/lib/os-release,
// and uname), with `appVersion` as given.
Facts current(std::string appVersion);

} // namespace tovrel::PlatformFacts
