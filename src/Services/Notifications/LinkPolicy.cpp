/*
 * Decides whether a link may be opened by checking its text directly, without a URL library.
 * allows() tests length, prefix, host characters and the rest of the link before it compares the
 * host with the list, so a link that breaks the form is refused whatever its host.
 */
#include "Services/Notifications/LinkPolicy.h"

#include "Utilities/AppConstants.h"

#include <cctype>

namespace tovrel::LinkPolicy {

namespace {

constexpr std::size_t kLongestLink = 300;
constexpr std::string_view kPrefix = "https://";

bool isHostCharacter(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '-'; }

bool isHex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

// What a strict URL parser takes after the host: RFC 3986 path, query and fragment characters
// and well-formed percent escapes, one "#" at most; nothing outside printable ASCII.
bool parsesAsRest(std::string_view rest) {
    static constexpr std::string_view allowed = "-._~!$&'()*+,;=:@/?";
    bool fragment = false;
    for (std::size_t i = 0; i < rest.size(); ++i) {
        char c = rest[i];
        if (c == '%') {
            // Both digits must be inside the text: in "/a%2" the escape starts at 2, and 2 + 2
            // reaches the size 4, so it is refused.
            if (i + 2 >= rest.size() || !isHex(rest[i + 1]) || !isHex(rest[i + 2])) return false;
            i += 2;
        } else if (c == '#') {
            if (fragment) return false;
            fragment = true;
        } else if (!std::isalnum(static_cast<unsigned char>(c)) && allowed.find(c) == std::string_view::npos) {
            return false;
        }
    }
    return true;
}

// Counts from UTF-8 lead bytes: a two-byte letter is one unit, a four-byte emoji two.
std::size_t utf16Length(std::string_view text) {
    std::size_t units = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        auto byte = static_cast<unsigned char>(text[i]);
        if ((byte & 0xC0) == 0x80) continue;
        units += byte >= 0xF0 ? 2 : 1;
    }
    return units;
}

} // namespace

const std::vector<std::string>& allowedHosts() {
    static const std::vector<std::string> hosts = [] {
        std::vector<std::string> list;
        // An empty name must stay out: the suffix test in allows() would match it against any
        // longer host ending in a dot.
        if (std::string site = AppConstants::websiteHost(); !site.empty()) list.push_back(std::move(site));
        for (const char* host : {"instagram.com", "youtube.com", "youtu.be"}) list.emplace_back(host);
        return list;
    }();
    return hosts;
}

bool allows(std::string_view link) { return allows(link, allowedHosts()); }

bool allows(std::string_view link, const std::vector<std::string>& hosts) {
    if (utf16Length(link) > kLongestLink) return false;
    // ^https://[a-z0-9.-]+(/[^\s]*)?$ — the form itself rules out a port, a user and upper case.
    if (link.substr(0, kPrefix.size()) != kPrefix) return false;
    std::string_view rest = link.substr(kPrefix.size());
    std::size_t slash = rest.find('/');
    // Without a slash the whole rest is the host, so a "?" or "#" straight after the host is
    // refused as a host character.
    std::string_view host = rest.substr(0, slash);
    if (host.empty()) return false;
    for (char c : host) {
        if (!isHostCharacter(c)) return false;
    }
    std::string_view path = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
    for (char c : path) {
        if (std::isspace(static_cast<unsigned char>(c))) return false;
    }
    if (!parsesAsRest(path)) return false;
    for (const std::string& allowed : hosts) {
        if (host == allowed) return true;
        if (host.size() > allowed.size() + 1 && host.substr(host.size() - allowed.size()) == allowed &&
            host[host.size() - allowed.size() - 1] == '.')
            return true;
    }
    return false;
}

} // namespace tovrel::LinkPolicy
