#pragma once

#include <fstream>
#include <string>

// AddressSanitizer brings in shadow pages of its own and holds freed memory in quarantine: a test
// that counts what the system allocator and the kernel do skips itself under it.
#if defined(__SANITIZE_ADDRESS__)
#define TOVREL_SKIP_UNDER_ASAN() GTEST_SKIP() << "AddressSanitizer stands between the test and the allocator"
#else
#define TOVREL_SKIP_UNDER_ASAN() static_cast<void>(0)
#endif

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
