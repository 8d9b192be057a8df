#pragma once

#include "Platform/MemoryLogSink.h"
#include "Utilities/Logger.h"

#include <memory>
#include <string>
#include <vector>

namespace tovrel::test {

// Collects every log line for the life of a test and restores the previous destination after.
class CapturedLog {
public:
    CapturedLog() : sink_(std::make_shared<MemoryLogSink>()), previous_(Logger::setSink(sink_)) {}
    ~CapturedLog() { Logger::setSink(previous_); }
    CapturedLog(const CapturedLog&) = delete;
    CapturedLog& operator=(const CapturedLog&) = delete;

    std::vector<MemoryLogSink::Line> lines() const { return sink_->lines(); }
    // The messages of the error lines in the "settings" category.
    std::vector<std::string> settingsErrors() const {
        std::vector<std::string> out;
        for (const auto& line : sink_->lines())
            if (line.level == LogLevel::error && line.category == "settings") out.push_back(line.message);
        return out;
    }

private:
    std::shared_ptr<MemoryLogSink> sink_;
    std::shared_ptr<LogSink> previous_;
};

} // namespace tovrel::test
