#pragma once

#include <fstream>
#include <string>

namespace tovrel::test {

// The process's resident anonymous memory, in bytes.
inline long long residentAnonymous() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("RssAnon:", 0) == 0) return std::stoll(line.substr(8)) * 1024;
    return -1;
}

} // namespace tovrel::test
