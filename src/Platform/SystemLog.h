#pragma once

#include "Utilities/Logger.h"

#include <cstdio>

namespace tovrel {

// The system log: journald, with fields for subsystem and category, when the journal is there;
// otherwise one line per message on stderr.
class SystemLogSink final : public LogSink {
public:
    SystemLogSink();
    // `useJournal` false writes every line to `fallback`.
    SystemLogSink(std::FILE* fallback, bool useJournal);

    void write(LogLevel level, std::string_view subsystem, std::string_view category,
               std::string_view message) noexcept override;

    // Whether this system runs a journal this process can write to.
    static bool journalIsPresent();

private:
    std::FILE* fallback_;
    bool useJournal_;
};

} // namespace tovrel
