#pragma once

#include <concepts>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

namespace tovrel {

enum class LogLevel : std::uint8_t { info, notice, error, fault };

// Where log lines go: the system log in the program, stderr until it is installed, a memory
// sink in tests.
class LogSink {
public:
    virtual ~LogSink() = default;
    // Writes one line; must not throw.
    virtual void write(LogLevel level, std::string_view subsystem, std::string_view category,
                       std::string_view message) noexcept = 0;
};

// A logger of one category of the system log, with the bundle identifier as its subsystem.
// Variable text is part of `message`; logging never fails.
class Logger {
public:
    Logger(std::string subsystem, std::string category);

    // The four shared loggers, each made once on first use.
    static const Logger& app();
    static const Logger& overlay();
    static const Logger& settings();
    static const Logger& menubar();

    void info(std::string_view message) const noexcept;
    void notice(std::string_view message) const noexcept;
    void error(std::string_view message) const noexcept;
    void fault(std::string_view message) const noexcept;

    // Takes a callable that would build the message and writes nothing: the callable is never
    // invoked, so call sites may pass costly descriptions freely.
    template <class Message>
    requires std::invocable<Message&> && std::convertible_to<std::invoke_result_t<Message&>, std::string_view>
    void diagnostic(Message&&) const noexcept {}

    const std::string& subsystem() const { return subsystem_; }
    const std::string& category() const { return category_; }

    // Replaces the destination of every logger and returns the previous one; null restores
    // stderr. Safe from any thread.
    static std::shared_ptr<LogSink> setSink(std::shared_ptr<LogSink> sink);

private:
    void write(LogLevel level, std::string_view message) const noexcept;

    std::string subsystem_;
    std::string category_;
};

} // namespace tovrel
