/*
 * Checks that the shared loggers carry their names and that their lines reach the current sink. A
 * log capture takes the place of that sink while it lives, so each test creates its capture before
 * logging, and captures nest by scope.
 */
#include "Utilities/Logger.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <string>

namespace tovrel {
namespace {

TEST(Logger, SharedLoggersHaveTheirCategoriesAndTheBundleIdentifier) {
    const struct {
        const Logger& logger;
        const char* category;
    } cases[] = {{Logger::app(), "app"},
                 {Logger::overlay(), "overlay"},
                 {Logger::settings(), "settings"},
                 {Logger::menubar(), "menubar"}};
    for (const auto& c : cases) {
        EXPECT_EQ(c.logger.category(), c.category);
        EXPECT_EQ(c.logger.subsystem(), "com.tovrel.Tovrel.dev");
    }
    // Asking twice must give the same object, not an equal copy.
    EXPECT_EQ(&Logger::app(), &Logger::app());
}

TEST(Logger, LinesReachTheSinkWithLevelAndCategory) {
    test::LogCapture log;
    Logger::settings().error("Failed to persist settings: disk full");
    Logger::overlay().info("shown");
    const auto lines = log.lines();
    // Stops the test here if the count is wrong, because the lines are indexed below.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], (MemoryLogSink::Line{LogLevel::error, "com.tovrel.Tovrel.dev", "settings",
                                             "Failed to persist settings: disk full"}));
    EXPECT_EQ(lines[1].level, LogLevel::info);
    EXPECT_EQ(log.lines("overlay").size(), 1u);
    EXPECT_TRUE(log.lines("menubar").empty());
}

// The message is passed as a callable, so a costly description costs nothing when it is not
// wanted. Code inside such a callable must have no side effects the program needs, as it is not
// run here.
TEST(Logger, DiagnosticNeverBuildsItsMessage) {
    test::LogCapture log;
    int built = 0;
    Logger::app().diagnostic([&] {
        ++built;
        return std::string("costly description");
    });
    EXPECT_EQ(built, 0);
    EXPECT_TRUE(log.lines().empty());
}

// The inner capture ends at its closing brace, and the outer one then receives lines again. Its
// single line shows that nothing logged in the inner scope leaked out to it.
TEST(Logger, CaptureRestoresThePreviousSink) {
    test::LogCapture outer;
    {
        test::LogCapture inner;
        Logger::app().notice("inner");
        EXPECT_EQ(inner.lines().size(), 1u);
    }
    Logger::app().notice("outer");
    ASSERT_EQ(outer.lines().size(), 1u);
    EXPECT_EQ(outer.lines()[0].message, "outer");
}

} // namespace
} // namespace tovrel
