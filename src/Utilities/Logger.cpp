/*
 * Sends the lines of all loggers to one process-wide sink, which a mutex guards and which can be
 * swapped at run time. Each level method goes through `write`, which fetches the current sink,
 * creating the stderr one if none is installed, and hands it the line with the logger's subsystem
 * and category.
 */
#include "Utilities/Logger.h"

#include "Utilities/AppConstants.h"
#include "Utilities/StreamLogSink.h"

#include <mutex>

namespace tovrel {

namespace {

std::mutex& sinkMutex() {
    // A function-local static is made on first use, thread-safely, so logging also works during
    // the static initialisation of other files.
    static std::mutex mutex;
    return mutex;
}

std::shared_ptr<LogSink>& installedSink() {
    static std::shared_ptr<LogSink> sink;
    return sink;
}

std::shared_ptr<LogSink> currentSink() {
    std::lock_guard lock(sinkMutex());
    auto& sink = installedSink();
    if (!sink) sink = std::make_shared<StreamLogSink>();
    // The copy is made under the lock and keeps the sink alive even if another thread replaces it
    // meanwhile.
    return sink;
}

// Read once for all four loggers.
const std::string& sharedSubsystem() {
    static const std::string subsystem = AppConstants::bundleIdentifier();
    return subsystem;
}

} // namespace

Logger::Logger(std::string subsystem, std::string category)
    : subsystem_(std::move(subsystem)), category_(std::move(category)) {}

const Logger& Logger::app() {
    static const Logger logger(sharedSubsystem(), "app");
    return logger;
}

const Logger& Logger::overlay() {
    static const Logger logger(sharedSubsystem(), "overlay");
    return logger;
}

const Logger& Logger::settings() {
    static const Logger logger(sharedSubsystem(), "settings");
    return logger;
}

const Logger& Logger::menubar() {
    static const Logger logger(sharedSubsystem(), "menubar");
    return logger;
}

void Logger::info(std::string_view message) const noexcept {
    write(LogLevel::info, message);
}
void Logger::notice(std::string_view message) const noexcept {
    write(LogLevel::notice, message);
}
void Logger::error(std::string_view message) const noexcept {
    write(LogLevel::error, message);
}
void Logger::fault(std::string_view message) const noexcept {
    write(LogLevel::fault, message);
}

void Logger::write(LogLevel level, std::string_view message) const noexcept {
    try {
        // The lock is already released here, so several threads may be inside the same sink at
        // once. Fetching the sink can throw too, and an exception leaving this noexcept method
        // would end the program.
        currentSink()->write(level, subsystem_, category_, message);
    } catch (...) {
        // Logging never fails its caller; a line that cannot be written is lost.
    }
}

std::shared_ptr<LogSink> Logger::setSink(std::shared_ptr<LogSink> sink) {
    std::lock_guard lock(sinkMutex());
    // Null when nothing was installed or logged yet. Moving the old sink out means that its
    // destructor cannot run under the lock.
    auto previous = std::move(installedSink());
    installedSink() = std::move(sink);
    return previous;
}

} // namespace tovrel
