#pragma once

#include <filesystem>
#include <string>

namespace tovrel::test {

// A fresh folder under the system's temporary directory, removed with its contents at the end.
class TemporaryFolder {
public:
    TemporaryFolder();
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// The folder of small test fixtures (tests/data).
std::filesystem::path dataPath(const std::string& relative = {});

} // namespace tovrel::test
