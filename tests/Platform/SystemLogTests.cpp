/*
 * Writes two messages through the sink with its journal switched off, then reads them back from a
 * temporary file that serves as the fallback stream.
 */
#include "Platform/SystemLog.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace tovrel {
namespace {

TEST(SystemLogSink, WithoutTheJournalEachMessageIsOneLineOnTheFallback) {
    std::unique_ptr<std::FILE, decltype(&std::fclose)> file(std::tmpfile(), &std::fclose);
    ASSERT_TRUE(file);
    SystemLogSink sink(file.get(), false);
    sink.write(LogLevel::error, "com.tovrel.Tovrel.dev", "settings", "Failed to persist settings: disk full");
    sink.write(LogLevel::info, "com.tovrel.Tovrel.dev", "app", "started");
    // A stream must be repositioned between writing and reading. The resize then trims the buffer
    // to the bytes actually read, so no padding reaches the comparison.
    std::rewind(file.get());
    std::string text(256, '\0');
    text.resize(std::fread(text.data(), 1, text.size(), file.get()));
    EXPECT_EQ(text, "com.tovrel.Tovrel.dev [settings] error: Failed to persist settings: disk full\n"
                    "com.tovrel.Tovrel.dev [app] info: started\n");
}

} // namespace
} // namespace tovrel
