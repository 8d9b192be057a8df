#pragma once

#include "Utilities/Logger.h"

#include <mutex>
#include <string>
#include <vector>

namespace tovrel {

// Keeps every line in memory, so tests can assert what was logged.
class MemoryLogSink final : public LogSink {
public:
    struct Line {
        LogLevel level;
        std::string subsystem;
        std::string category;
        std::string message;
        friend bool operator==(const Line&, const Line&) = default;
    };

    void write(LogLevel level, std::string_view subsystem, std::string_view category,
               std::string_view message) noexcept override;

    std::vector<Line> lines() const;
    void clear();

private:
    mutable std::mutex mutex_;
    std::vector<Line> lines_;
};

} // namespace tovrel
