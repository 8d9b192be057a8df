#pragma once

#include <filesystem>

namespace tovrel {

// A file that exists while the program runs: left behind, it tells the next run that this one
// did not end cleanly.
class RunMarker {
public:
    explicit RunMarker(std::filesystem::path path) : path_(std::move(path)) {}

    // Whether a marker was already there (the previous run crashed); then writes a new one.
    bool begin();
    // Removes the marker at a clean end.
    void end();

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

} // namespace tovrel
