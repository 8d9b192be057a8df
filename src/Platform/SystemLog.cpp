/*
 * Sends each log message to journald as structured fields, or to a stdio stream. The choice is
 * made once, at construction, but a message the journal refuses still goes to the stream. Without
 * TOVREL_HAVE_JOURNAL only the stream path is built.
 */
#include "Platform/SystemLog.h"

#include "Utilities/StreamLogSink.h"

#include <filesystem>
#include <system_error>

#ifdef TOVREL_HAVE_JOURNAL
#include <syslog.h>
#include <systemd/sd-journal.h>
#endif

namespace tovrel {

namespace {

#ifdef TOVREL_HAVE_JOURNAL
int priority(LogLevel level) {
    switch (level) {
    case LogLevel::info:
        return LOG_INFO;
    case LogLevel::notice:
        return LOG_NOTICE;
    case LogLevel::error:
        return LOG_ERR;
    case LogLevel::fault:
        return LOG_CRIT;
    }
    // Reached only by a value outside the enumerators.
    return LOG_INFO;
}

// The precision argument of "%.*s" must be an int; it bounds the read, since a string_view need
// not end in NUL.
int length(std::string_view text) {
    return static_cast<int>(text.size());
}
#endif

} // namespace

SystemLogSink::SystemLogSink() : SystemLogSink(stderr, journalIsPresent()) {}

SystemLogSink::SystemLogSink(std::FILE* fallback, bool useJournal)
    : fallback_(fallback), useJournal_(useJournal) {}

bool SystemLogSink::journalIsPresent() {
#ifdef TOVREL_HAVE_JOURNAL
    std::error_code error;
    // The error_code overload reports failure as false instead of throwing.
    return std::filesystem::exists("/run/systemd/journal/socket", error);
#else
    return false;
#endif
}

void SystemLogSink::write(LogLevel level, std::string_view subsystem, std::string_view category,
                          std::string_view message) noexcept {
#ifdef TOVREL_HAVE_JOURNAL
    if (useJournal_) {
        const int result =
            sd_journal_send("MESSAGE=%.*s", length(message), message.data(), "PRIORITY=%d", priority(level),
                            "SYSLOG_IDENTIFIER=tovrel", "SUBSYSTEM=%.*s", length(subsystem), subsystem.data(),
                            "CATEGORY=%.*s", length(category), category.data(), nullptr);
        // A negative result is an error, and the message falls through to the stream.
        if (result >= 0) return;
    }
#endif
    StreamLogSink(fallback_).write(level, subsystem, category, message);
}

} // namespace tovrel
