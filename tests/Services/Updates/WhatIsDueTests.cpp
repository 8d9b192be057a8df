/*
 * Plays through app launches against fakes to check which windows open and which version is noted
 * as last launched. A Launch object joins an in-memory settings store, counting fakes and the real
 * LaunchUpdates; its open() hands them to WhatIsDue::open. Work posted by LaunchUpdates waits in a
 * queue until runPosted(), so a test can look at the state before and after it. The counters and
 * the noted version are then compared with what is expected.
 */
#include "Platform/MemoryUserDefaults.h"
#include "Services/SettingsStore.h"
#include "Services/Updates/LaunchUpdates.h"
#include "Services/Updates/UpdateRelaunch.h"
#include "Services/Updates/WhatIsDue.h"
#include "Services/Updates/RecordingAnalytics.h"

#include <gtest/gtest.h>

#include <deque>

using namespace tovrel;

namespace {

class FakeWelcome final : public WelcomeWindowing {
public:
    explicit FakeWelcome(bool presents) : presents_(presents) {}
    bool isShowing() const override { return showing; }
    bool isAwaitingName() const override { return showing; }
    void bringForward() override {}
    void showAgain() override {}
    // The offer is counted even when nothing appears; whether the welcome then shows is fixed by
    // the constructor flag. That is why a row can expect one offer and still expect the prompt and
    // the library.
    void offerIfDue() override {
        ++offered;
        showing = presents_;
    }
    ChangeSignal& showingChanged() override { return showingChanged_; }
    void setOnClosed(std::function<void()>) override {}
    void close() {
        showing = false;
        closed_.notify();
    }
    bool showing = false;
    int offered = 0;

private:
    bool presents_;
    ChangeSignal showingChanged_;
};

struct FakePrompt final : PromptOffering {
    void offerIfDue() override { ++offered; }
    int offered = 0;
};

// Member order matters: the store is built on defaults, and updates is handed the store, defaults
// and events, so it is declared last and destroyed first. The callbacks capture this, so a Launch
// must stay where it was constructed.
struct Launch {
    Launch(std::optional<std::string> lastLaunched, std::string current, std::string name, bool welcomePresents)
        : store(defaults), welcome(welcomePresents),
          updates(LaunchUpdates::Parts{
              .settings = store,
              .defaults = defaults,
              .analytics = events,
              .currentVersion = std::move(current),
              .showWhatIsNew = [this] { ++whatsNew; },
              .post = [this](std::function<void()> step) { posted.push_back(std::move(step)); },
          }) {
        // The settings are filled in after updates exists, so the tests rely on it reading the
        // last version and the name when asked, not while being constructed.
        store.update([&](AppSettings& settings) {
            settings.milestones.lastLaunchedVersion = lastLaunched;
            settings.displayName = name;
        });
    }
    void open(bool afterUpdate, bool silently, bool login) {
        WhatIsDue::open(updates,
                        DueWindows{welcome, prompt,
                                   [this, login](bool welcomePresented) {
                                       // Stands in for opening the library, which happens only
                                       // when the welcome did not appear and the user, not login,
                                       // started the app.
                                       if (!welcomePresented && !login) ++library;
                                   }},
                        afterUpdate, silently);
    }
    // Each step is taken off the queue before it runs, so a step may post another one; the loop
    // then runs that too and ends once the queue is empty.
    void runPosted() {
        while (!posted.empty()) {
            auto step = std::move(posted.front());
            posted.pop_front();
            step();
        }
    }
    std::optional<std::string> noted() const { return store.settings().milestones.lastLaunchedVersion; }

    MemoryUserDefaults defaults;
    SettingsStore store;
    test::RecordingAnalytics events;
    FakeWelcome welcome;
    FakePrompt prompt;
    std::deque<std::function<void()>> posted;
    int whatsNew = 0, library = 0;
    LaunchUpdates updates;
};

} // namespace

// The due-window table row by row: notes due means a launch from 2.2 into 2.3.
TEST(WhatIsDue, TableRows) {
    struct Row {
        const char* what;
        bool silently, afterUpdate, notesDue;
        const char* name;
        bool welcomePresents, login;
        int whatsNew, welcomeOffered, promptOffered, library;
        bool noted;
    };
    // Read as an order of precedence: a silent launch opens nothing, and one after an update shows
    // at most What's New, even without a name. Otherwise due notes with a known name replace the
    // other windows. With an empty name the welcome path is taken and the version is not noted,
    // which keeps the notes due for later.
    const Row rows[] = {
        {"silent", true, true, true, "", false, false, 0, 0, 0, 0, true},
        {"due, name known", false, false, true, "Ana", true, false, 1, 0, 0, 0, true},
        {"due after update, no name", false, true, true, "", true, false, 1, 0, 0, 0, true},
        {"after update, not due", false, true, false, "Ana", true, false, 0, 0, 0, 0, true},
        {"not due, welcome", false, false, false, "", true, true, 0, 1, 0, 0, true},
        {"not due, user launch", false, false, false, "Ana", false, false, 0, 1, 1, 1, true},
        {"not due, login launch", false, false, false, "Ana", false, true, 0, 1, 1, 0, true},
        {"due, name empty, welcome", false, false, true, "", true, false, 0, 1, 0, 0, false},
        {"due, name empty, no welcome, user", false, false, true, "", false, false, 0, 1, 1, 1, false},
        {"due, name empty, no welcome, login", false, false, true, "", false, true, 0, 1, 1, 0, false},
    };
    for (const auto& r : rows) {
        // Neither starting version equals 2.3.1, so noted can only come out true if the launch
        // itself wrote the version.
        Launch launch(r.notesDue ? "2.2.9" : "2.3.0", "2.3.1", r.name, r.welcomePresents);
        launch.open(r.afterUpdate, r.silently, r.login);
        launch.runPosted();
        EXPECT_EQ(launch.whatsNew, r.whatsNew) << r.what;
        EXPECT_EQ(launch.welcome.offered, r.welcomeOffered) << r.what;
        EXPECT_EQ(launch.prompt.offered, r.promptOffered) << r.what;
        EXPECT_EQ(launch.library, r.library) << r.what;
        EXPECT_EQ(launch.noted() == "2.3.1", r.noted) << r.what;
    }
}

TEST(WhatIsDue, WhatsNewFollowsAWelcomeThatGotAName) {
    Launch launch("2.2.0", "2.3.0", "", true);
    launch.open(false, false, false);
    ASSERT_TRUE(launch.welcome.showing);
    // The name is what makes the difference here: with it, What's New follows and the version is
    // noted; without it, both are left for a later launch.
    launch.store.update([](AppSettings& settings) { settings.displayName = "Ana"; });
    launch.welcome.close();
    EXPECT_EQ(launch.whatsNew, 0); // queued, not inside the close
    launch.runPosted();
    EXPECT_EQ(launch.whatsNew, 1);
    EXPECT_EQ(launch.noted(), "2.3.0");
}

TEST(WhatIsDue, AWelcomeLeftWithoutANameLeavesWhatsNewDue) {
    Launch launch("2.2.0", "2.3.0", "", true);
    launch.open(false, false, false);
    launch.welcome.close();
    launch.runPosted();
    EXPECT_EQ(launch.whatsNew, 0);
    EXPECT_EQ(launch.noted(), "2.2.0");
}

TEST(LaunchUpdates, ReportsAnInstalledUpdateOncePerVersion) {
    // With no last version this is a first launch, not an update, so there is nothing to report.
    Launch first(std::nullopt, "2.3.0", "", false);
    EXPECT_FALSE(first.updates.reportInstalledUpdate());

    Launch silent("2.2.0", "2.3.0", "Ana", false);
    EXPECT_TRUE(silent.updates.reportInstalledUpdate());
    EXPECT_EQ(silent.events.names, std::vector<std::string>{"update_installed:2.2.0:2.3.0"});
    // The reported version is kept apart from the last launched one, so reporting does not use up
    // the What's New notes.
    EXPECT_EQ(silent.store.settings().milestones.reportedUpdateVersion, "2.3.0");
    // A silent launch shows nothing but still notes 2.3.0, which is why the ordinary launch
    // further down finds no notes due.
    silent.open(true, true, true);
    EXPECT_EQ(silent.whatsNew, 0);
    EXPECT_EQ(silent.noted(), "2.3.0");
    // A later launch of the same version neither reports nor shows What's New.
    EXPECT_FALSE(silent.updates.reportInstalledUpdate());
    silent.open(false, false, true);
    EXPECT_EQ(silent.whatsNew, 0);
}

TEST(LaunchUpdates, ConsumesTheMarkers) {
    Launch launch("2.2.0", "2.3.0", "", false);
    // The markers are written straight into the defaults that updates was given. An age of five
    // seconds is well within the time a relaunch marker stays fresh, and each marker answers true
    // once because reading it removes it.
    ASSERT_TRUE(UpdateRelaunch::mark(launch.defaults, std::chrono::system_clock::now() - std::chrono::seconds(5)));
    ASSERT_TRUE(UpdateRelaunch::markSilent(launch.defaults));
    EXPECT_TRUE(launch.updates.consumeRelaunch());
    EXPECT_TRUE(launch.updates.consumeSilentRelaunch());
    EXPECT_FALSE(launch.updates.consumeRelaunch());
    EXPECT_FALSE(launch.updates.consumeSilentRelaunch());
}
