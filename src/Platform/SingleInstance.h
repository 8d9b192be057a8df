#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace tovrel {

// One running program per user: the first start listens on a local socket, a later start
// tells it to reopen. Plain POSIX, so a second start needs neither Qt nor the display.
class SingleInstance {
public:
    enum class Role {
        primary,   // this process listens: it is the running program
        secondary, // another one runs and was told to reopen
        alone,     // no socket could be made; run without one
    };

    // The message a later start sends.
    static constexpr const char* kReopenMessage = "reopen\n";

    // The socket for `identifier` in `runtimeFolder`; none when the path would be too long for
    // a socket address or the folder is not absolute.
    static std::optional<std::filesystem::path> socketPath(const std::filesystem::path& runtimeFolder,
                                                           const std::string& identifier);

    // Connects to a running program, or becomes the one. A socket left behind by a run that
    // was killed is taken over. Starts that race are serialised by a lock on a file beside the
    // socket, so exactly one of them becomes primary.
    static SingleInstance claim(const std::filesystem::path& socket);

    // Tells a program listening at `socket` to reopen, without taking the socket's lock or
    // creating anything; false when none listens there.
    static bool reopenRunning(const std::filesystem::path& socket);

    // Runs `action` under the lock that claim() takes, so a start in progress waits for it: the
    // primary closes its socket this way, and no start sees a half-closed one.
    static void underLock(const std::filesystem::path& socket, const std::function<void()>& action);

    SingleInstance(SingleInstance&& other) noexcept;
    SingleInstance& operator=(SingleInstance&&) = delete;
    ~SingleInstance();

    Role role() const { return role_; }
    // The listening socket of a primary; ownership passes to the caller.
    int takeListeningSocket();
    const std::string& failure() const { return failure_; }

private:
    SingleInstance(Role role, int listening, std::string failure)
        : role_(role), listening_(listening), failure_(std::move(failure)) {}

    Role role_;
    int listening_ = -1;
    std::string failure_;
};

} // namespace tovrel
