/*
 * Reduces a Linux os-release text and the kernel's uname answer to the strings held in Facts.
 * current() does the reading, while the functions it calls work on their arguments alone and so
 * can be tried with any text. A version passes through versionID and then paddedNumbers. An empty
 * string means nothing usable was found, and osVersion then moves on to its next source.
 */
#include "Utilities/PlatformFacts.h"

#include <fstream>
#include <sstream>
#include <sys/utsname.h>
#include <vector>

namespace tovrel::PlatformFacts {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Up to three dot-separated runs of digits from the start of `text`, without leading zeros,
// padded with zeros to three; empty when `text` does not start with a digit.
std::string paddedNumbers(std::string_view text) {
    std::vector<std::string> parts;
    std::size_t at = 0;
    while (parts.size() < 3 && at < text.size() && isDigit(text[at])) {
        std::size_t end = at;
        while (end < text.size() && isDigit(text[end])) ++end;
        std::string_view run = text.substr(at, end - at);
        while (run.size() > 1 && run.front() == '0') run.remove_prefix(1);
        // Runs stay text and are never converted to integers, so a very long one cannot overflow.
        parts.emplace_back(run);
        // A dot counts only when a digit follows it: "12." stops after the first run and becomes
        // "12.0.0".
        if (end + 1 < text.size() && text[end] == '.' && isDigit(text[end + 1]))
            at = end + 1;
        else
            break;
    }
    if (parts.empty()) return {};
    while (parts.size() < 3) parts.emplace_back("0");
    return parts[0] + "." + parts[1] + "." + parts[2];
}

std::string_view trimmed(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

// The value of `VERSION_ID=` in an os-release text, its quotes removed.
std::string_view versionID(std::string_view osRelease) {
    std::string_view found;
    while (!osRelease.empty()) {
        const std::size_t end = osRelease.find('\n');
        const std::string_view line = trimmed(osRelease.substr(0, end));
        // The last line may lack a newline. Without the npos test, end + 1 would wrap to 0 and
        // that line would be read forever.
        osRelease = end == std::string_view::npos ? std::string_view() : osRelease.substr(end + 1);
        constexpr std::string_view key = "VERSION_ID=";
        if (!line.starts_with(key)) continue;
        std::string_view value = line.substr(key.size());
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
            value = value.substr(1, value.size() - 2);
        // The search goes on, so the last assignment wins, as it would in a shell.
        found = value;
    }
    return found;
}

std::string fileText(const char* path) {
    std::ifstream file(path);
    if (!file) return {};
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

} // namespace

std::string osName(std::string_view recordPlatform) {
    if (recordPlatform == "windows") return "Windows";
    if (recordPlatform == "linux") return "linux";
    return "macOS";
}

std::string osVersion(std::string_view osRelease, std::string_view unameRelease) {
    std::string version = paddedNumbers(versionID(osRelease));
    // Reached when VERSION_ID is absent and also when it starts with a letter, as in "rolling".
    if (version.empty()) version = paddedNumbers(unameRelease);
    return version.empty() ? "0.0.0" : version;
}

std::string architecture(std::string_view machine) {
    if (machine == "x86_64" || machine == "amd64") return "x64";
    if (machine == "aarch64" || machine == "arm64") return "arm64";
    return std::string(machine);
}

Facts current(std::string appVersion) {
    std::string osRelease = fileText("/etc/os-release");
    if (osRelease.empty()) osRelease = fileText("/usr/lib/os-release");
    utsname names{};
    std::string release;
    std::string machine;
    // If uname fails, both strings stay empty: the version can still come from os-release, but the
    // architecture is then empty.
    if (::uname(&names) == 0) {
        release = names.release;
        machine = names.machine;
    }
    return Facts{std::string(platform), osVersion(osRelease, release), std::move(appVersion), architecture(machine)};
}

} // namespace tovrel::PlatformFacts
