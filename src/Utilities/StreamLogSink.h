#pragma once

#include "Utilities/Logger.h"

#include <cstdio>

namespace tovrel {

// One line per message on a stream ("subsystem [category] level: message"): the logger's
// destination until the program installs the system log, and the system log's own fallback.
class StreamLogSink final : public LogSink {
public:
    explicit StreamLogSink(std::FILE* stream = stderr) : stream_(stream) {}

    void write(LogLevel level, std::string_view subsystem, std::string_view category,
               std::string_view message) noexcept override;

private:
    std::FILE* stream_;
};

} // namespace tovrel
