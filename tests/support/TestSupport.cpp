/*
 * Gives tests a private folder, captured log lines and redirected desktop folders, with small
 * helpers to read, write and locate files. The two classes undo in their destructors what their
 * constructors did, so their scope sets how long the folder or the capture lasts.
 */
#include "support/TestSupport.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

namespace tovrel::test {

TemporaryFolder::TemporaryFolder() {
    // mkdtemp replaces the X's in place, so the pattern must be a writable string and afterwards
    // holds the real path.
    std::string pattern = (std::filesystem::temp_directory_path() / "tovrel-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TemporaryFolder::~TemporaryFolder() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code error;
    std::filesystem::remove_all(path_, error);
}

// sink_ is declared before previous_, so it exists by the time setSink installs it.
LogCapture::LogCapture() : sink_(std::make_shared<MemoryLogSink>()), previous_(Logger::setSink(sink_)) {}

LogCapture::~LogCapture() {
    Logger::setSink(previous_);
}

std::vector<MemoryLogSink::Line> LogCapture::lines(const std::string& category) const {
    std::vector<MemoryLogSink::Line> matching;
    for (auto& line : sink_->lines()) {
        if (line.category == category) matching.push_back(std::move(line));
    }
    return matching;
}

std::vector<std::string> LogCapture::messages(const std::string& category) const {
    std::vector<std::string> out;
    for (const auto& line : lines(category))
        out.push_back(line.message);
    return out;
}

void usePrivateDesktopFolders(const TemporaryFolder& home) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("XDG_CONFIG_HOME", (home.path() / "config").c_str(), 1);
    setenv("XDG_DATA_HOME", (home.path() / "data").c_str(), 1);
    setenv("XDG_CACHE_HOME", (home.path() / "cache").c_str(), 1);
    if (!std::getenv("XDG_RUNTIME_DIR")) setenv("XDG_RUNTIME_DIR", home.path().c_str(), 1);
}

std::string readFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

void writeFile(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

std::filesystem::path dataPath(const std::string& relative) {
    std::filesystem::path base(TOVREL_TEST_DATA_DIR);
    // Joining an empty path would add a trailing separator.
    return relative.empty() ? base : base / relative;
}

} // namespace tovrel::test
