#include "Platform/PulseAudioOutput.h"
#include "Platform/SteadyClock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

using namespace tovrel;

namespace {

// Points the sound library at a server socket that does not exist, for one test.
class NoServer {
public:
    NoServer() {
        if (const char* old = std::getenv("PULSE_SERVER")) previous_ = old;
        const std::string socket = (std::filesystem::temp_directory_path() / "tovrel-no-sound-server").string();
        ::setenv("PULSE_SERVER", ("unix:" + socket).c_str(), 1);
    }
    ~NoServer() {
        if (previous_) {
            ::setenv("PULSE_SERVER", previous_->c_str(), 1);
        } else {
            ::unsetenv("PULSE_SERVER");
        }
    }
    NoServer(const NoServer&) = delete;
    NoServer& operator=(const NoServer&) = delete;

private:
    std::optional<std::string> previous_;
};

} // namespace

TEST(PulseAudioOutputTests, WithoutAServerTriesAgainOnceASecond) {
    NoServer noServer;
    SteadyClock clock;
    PulseAudioOutput output(clock);
    const auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::milliseconds(3500));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_FALSE(output.isConnected());
    // A refused connection is reported both by the library's state callback and by the failed
    // call; each report starting its own retry doubled the attempts every second.
    EXPECT_GE(output.connectionAttempts(), 2u);
    EXPECT_LE(static_cast<double>(output.connectionAttempts()),
              seconds / PulseAudioOutput::reconnectDelay + 1.5);
    output.shutdown();
}
