/*
 * Collects log lines under one mutex, so writers and readers may be on different threads.
 */
#include "Platform/MemoryLogSink.h"

namespace tovrel {

void MemoryLogSink::write(LogLevel level, std::string_view subsystem, std::string_view category,
                          std::string_view message) noexcept {
    // An exception leaving a noexcept function would end the program; the line is dropped instead.
    try {
        std::lock_guard lock(mutex_);
        lines_.push_back({level, std::string(subsystem), std::string(category), std::string(message)});
    } catch (...) {
    }
}

std::vector<MemoryLogSink::Line> MemoryLogSink::lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

void MemoryLogSink::clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
}

} // namespace tovrel
