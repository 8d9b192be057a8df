#pragma once

#include <string>
#include <string_view>
#include <vector>

// Which web links a card may open: https on an allowed host (or a subdomain of one), written
// plainly (lower-case host, no port, no user, no white space), at most 300 UTF-16 units.
namespace tovrel::LinkPolicy {

// The allowed hosts in order: the program's web site (when the build names one), then the
// photo-sharing and video sites.
const std::vector<std::string>& allowedHosts();

bool allows(std::string_view link);
bool allows(std::string_view link, const std::vector<std::string>& hosts);

} // namespace tovrel::LinkPolicy
