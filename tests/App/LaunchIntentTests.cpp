/*
 * Checks the decisions about how the program was started and what it should show, as pure
 * functions over tables of input. The first part decides from arguments and environment variables
 * whether this is a login launch, the second picks the window after start-up, and the third covers
 * a reopen while the program is running. For the reopen, a recording target stands in for the real
 * windows, so both the choice and the resulting call are checked.
 */
#include "App/LaunchIntent.h"

#include <gtest/gtest.h>

namespace tovrel {
namespace {

struct LaunchCase {
    std::vector<std::string> arguments;
    std::map<std::string, std::string> environment;
    bool isLogin;
};

TEST(LaunchIntent, LoginLaunchComesFromTheArgumentOrATestHost) {
    // The flag must match in full and may stand at any place after the first argument. An empty
    // argument list must be accepted too, and gives no login launch.
    const LaunchCase cases[] = {
        {{"tovrel"}, {}, false},
        {{"tovrel", "--login-item"}, {}, true},
        {{"tovrel", "-platform", "xcb", "--login-item"}, {}, true},
        {{"--login-item"}, {}, false}, // the program's own name is no argument
        {{"tovrel", "--login-items"}, {}, false},
        {{"tovrel", "login-item"}, {}, false},
        {{"tovrel"}, {{"TOVREL_TEST_HOST", ""}}, true}, // present counts, even empty
        {{"tovrel"}, {{"TOVREL_TEST_HOST", "/some/file"}}, true},
        {{"tovrel"}, {{"TOVREL_TEST", "1"}}, false},
        {{}, {}, false},
    };
    for (const auto& c : cases) {
        // The arguments are joined only to name the failing row, for example "tovrel --login-item
        // ".
        std::string described;
        for (const auto& argument : c.arguments) described += argument + " ";
        EXPECT_EQ(LaunchIntent::isLoginItemLaunch(c.arguments, fixedEnvironment(c.environment)), c.isLogin) << described;
    }
}

TEST(LaunchIntent, DestinationAfterStartUp) {
    struct Case {
        bool needsWelcome, login;
        std::optional<RelaunchDestination> expected;
    };
    // A needed welcome wins over the login launch, which is why the first two rows agree. Only
    // without it does a login launch stay quiet, shown by the empty optional.
    const Case cases[] = {
        {true, false, RelaunchDestination::welcome},
        {true, true, RelaunchDestination::welcome},
        {false, false, RelaunchDestination::library},
        {false, true, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LaunchIntent::destination(c.needsWelcome, c.login), c.expected) << c.needsWelcome << c.login;
}

// Records the calls in order. Comparing the full list shows that exactly one of the two windows
// was asked for, not merely that the right one was among them.
class RecordingTarget final : public RelaunchTarget {
public:
    explicit RecordingTarget(bool welcome) : welcome_(welcome) {}
    bool isWelcomeShowing() const override { return welcome_; }
    void bringWelcomeForward() override { calls.push_back("welcome"); }
    void showLibrary() override { calls.push_back("library"); }
    std::vector<std::string> calls;

private:
    bool welcome_;
};

TEST(Relaunch, ReopenBringsTheWelcomeForwardOrOpensTheLibrary) {
    struct Case {
        bool welcomeShowing;
        RelaunchDestination destination;
        const char* call;
    };
    const Case cases[] = {
        {true, RelaunchDestination::welcome, "welcome"},
        {false, RelaunchDestination::library, "library"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Relaunch::destination(c.welcomeShowing), c.destination);
        RecordingTarget target(c.welcomeShowing);
        Relaunch::handle(target);
        EXPECT_EQ(target.calls, std::vector<std::string>{c.call});
    }
}

} // namespace
} // namespace tovrel
