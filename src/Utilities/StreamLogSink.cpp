/*
 * Builds each log line in memory, then writes it with one fwrite and flushes the stream.
 */
#include "Utilities/StreamLogSink.h"

#include <string>

namespace tovrel {

namespace {

std::string_view levelName(LogLevel level) {
    switch (level) {
    case LogLevel::info:
        return "info";
    case LogLevel::notice:
        return "notice";
    case LogLevel::error:
        return "error";
    case LogLevel::fault:
        return "fault";
    }
    return "info";
}

} // namespace

void StreamLogSink::write(LogLevel level, std::string_view subsystem, std::string_view category,
                          std::string_view message) noexcept {
    // The function is noexcept, so a failed allocation must be caught here; it costs the message
    // instead of ending the program.
    try {
        std::string line;
        // The 16 covers the fixed text: 7 characters of punctuation and newline plus at most 6 for
        // "notice".
        line.reserve(subsystem.size() + category.size() + message.size() + 16);
        line.append(subsystem)
            .append(" [")
            .append(category)
            .append("] ")
            .append(levelName(level))
            .append(": ");
        line.append(message).append("\n");
        std::fwrite(line.data(), 1, line.size(), stream_);
        std::fflush(stream_);
    } catch (...) {
    }
}

} // namespace tovrel
