#pragma once

#include "Platform/MemoryLogSink.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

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

// Sends every log line to memory while it lives, so a test can assert what was logged:
//   LogCapture log; ...; EXPECT_EQ(log.lines("settings").size(), 1u);
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // Every line so far, or only those of one category.
    std::vector<MemoryLogSink::Line> lines() const { return sink_->lines(); }
    std::vector<MemoryLogSink::Line> lines(const std::string& category) const;
    // The messages alone of one category's lines.
    std::vector<std::string> messages(const std::string& category) const;

private:
    std::shared_ptr<MemoryLogSink> sink_;
    std::shared_ptr<LogSink> previous_;
};

// Points the XDG folders (and the offscreen platform, unless one is chosen) at `home`, so no test
// touches the user's files. Every test program's main calls it before building its application.
void usePrivateDesktopFolders(const TemporaryFolder& home);

// A whole file's bytes (empty when it cannot be read), and a file made of these bytes.
std::string readFile(const std::filesystem::path& path);
void writeFile(const std::filesystem::path& path, std::string_view bytes);

// The folder of small test fixtures (tests/data).
std::filesystem::path dataPath(const std::string& relative = {});

} // namespace tovrel::test
