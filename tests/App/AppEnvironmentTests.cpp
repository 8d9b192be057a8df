/*
 * Builds a whole AppEnvironment over in-memory platform services and checks what one start of the
 * program does. Each test fills an AppEnvironment::Parts, hands it to Program, which adds the
 * substitutes for analytics, desktop settings, sound and sharing, then calls bootstrap and reads
 * the results from the settings store, the recorded launches and the windows. Settings that decide
 * the outcome have to be written before bootstrap. Program calls shutdown before it destroys the
 * environment, and the services the environment refers to live in Program itself.
 */
#include "App/AppEnvironment.h"
#include "Platform/MemoryDesktopSettings.h"
#include "Platform/MemorySharingService.h"
#include "Platform/MemoryUserDefaults.h"
#include "Platform/Screens.h"
#include "Services/CharmLibrary.h"
#include "Services/CustomCharmStore.h"
#include "Services/LaunchAtLoginService.h"
#include "Services/NullAudioOutput.h"
#include "Services/SettingsStore.h"
#include "Utilities/FixedResourceFolder.h"
#include "Views/Overlay/OverlayWindowController.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace tovrel {
namespace {

// Keeps the launch type of every app_launch event and drops other events. Comparing the whole list
// with a single entry therefore also catches a start that logs twice or not at all. The at() call
// throws if the event comes without a launch_type.
class RecordingAnalytics final : public UserAnalyticsService {
public:
    void setInstallationID(const UUID&) override {}
    void log(const AnalyticsEvent& event) override {
        if (event.name() == "app_launch") launches.push_back(event.parameters().at("launch_type"));
    }
    bool previousRunCrashed() const override { return false; }
    std::vector<std::string> launches;
};

// Holds the login item's state in a plain flag, so a test never touches the desktop's real
// autostart entry.
class OpenLoginItem final : public LaunchAtLoginManaging {
public:
    bool isEnabled() const override { return enabled; }
    void setEnabled(bool value) override { enabled = value; }
    bool enabled = false;
};

// An update relaunch as the self-update work will report it.
class FixedUpdates final : public UpdateLaunching {
public:
    // The two consume calls do not use their flag up: they answer the same each time. A second
    // bootstrap thus sees the same relaunch as the first, and only the environment's own guard can
    // keep it from acting again.
    FixedUpdates(bool relaunch, bool silent, bool reported) : relaunch_(relaunch), silent_(silent), reported_(reported) {}
    bool consumeRelaunch() override { return relaunch_; }
    bool consumeSilentRelaunch() override { return silent_; }
    bool reportInstalledUpdate() override { return reported_; }
    ReleaseNotesTiming releaseNotesNow(bool) override { return ReleaseNotesTiming::notDue; }
    void noteVersion() override {}
    void showReleaseNotesAfterWelcome(WelcomeWindowing&) override {}

private:
    bool relaunch_, silent_, reported_;
};

// A welcome that claims to be on screen but no longer waits for a name. It only counts the calls,
// which lets a test tell an offer at start-up apart from being brought forward on a reopen.
class PresentedWelcome final : public WelcomeWindowing {
public:
    bool isShowing() const override { return true; }
    bool isAwaitingName() const override { return false; }
    void bringForward() override { ++forward; }
    void showAgain() override {}
    void offerIfDue() override { ++offered; }
    ChangeSignal& showingChanged() override { return showing; }
    void setOnClosed(std::function<void()>) override {}
    int forward = 0, offered = 0;
    ChangeSignal showing;
};

struct Program {
    // Takes the parts by value so that a case can preset its own updates or welcome. The
    // assignments below overwrite analytics, desktop settings, sound and sharing, and leave those
    // two as the caller set them.
    explicit Program(AppEnvironment::Parts parts)
        : store(defaults), customStore(folder.path() / "Charms"),
          library(CharmLibrary::bundled(resources)) {
        parts.analytics = analytics;
        parts.desktopSettings = std::make_unique<MemoryDesktopSettings>();
        parts.audioOutput = std::make_unique<NullAudioOutput>();
        parts.watchesDesktop = false;
        parts.sharing = std::make_unique<MemorySharingService>();
        environment = std::make_unique<AppEnvironment>(
            AppEnvironment::RootServices{store, loginItem, screens, customStore, library, resources}, std::move(parts));
    }
    // The environment goes first, while the store, screens and library it was given by reference
    // are still alive. A test may already have called shutdown, so shutdown has to accept a second
    // call.
    ~Program() {
        environment->shutdown();
        environment.reset();
    }
    bool customizeIsOpen() {
        // The window pointer may be null when the window has not been made, and that counts as
        // closed.
        QWidget* window = environment->customizeWindow().window();
        return window && window->isVisible();
    }

    // Members are built in this order: the folder before the charm store inside it, defaults
    // before the settings store, resources before the library read from them.
    test::TemporaryFolder folder;
    MemoryUserDefaults defaults;
    SettingsStore store;
    OpenLoginItem loginItem;
    ScreenObserver screens;
    FixedResourceFolder resources{TOVREL_BUILD_RESOURCES_DIR};
    CustomCharmStore customStore;
    CharmLibrary library;
    std::shared_ptr<RecordingAnalytics> analytics = std::make_shared<RecordingAnalytics>();
    std::unique_ptr<AppEnvironment> environment;
};

TEST(AppEnvironment, BootstrapOverLaunchKinds) {
    struct Case {
        const char* what;
        bool login, relaunch, silent, reported;
        std::int64_t launchCount;
        const char* launchType;
        bool customizeOpens;
    };
    // Relaunch and reported differ: a relaunch after an update is not counted and opens nothing,
    // while an installed update reported on an ordinary start has launch type "update" but still
    // counts as launch 1 and opens Customize. The silent flag without a relaunch changes nothing,
    // so that row equals the first manual run.
    const Case cases[] = {
        {"first manual run", false, false, false, false, 1, "manual", true},
        {"login launch", true, false, false, false, 1, "login", false},
        {"update relaunch", false, true, false, false, 0, "update", false},
        {"silent update relaunch", false, true, true, false, 0, "update", false},
        {"silent marker alone", false, false, true, false, 1, "manual", true},
        {"installed update reported", false, false, false, true, 1, "update", true},
    };
    for (const auto& c : cases) {
        AppEnvironment::Parts parts;
        parts.updates = std::make_unique<FixedUpdates>(c.relaunch, c.silent, c.reported);
        // Every case gets a new Program with empty settings, so launchCount starts from zero each
        // time.
        Program program(std::move(parts));
        // A user already welcomed and named.
        program.store.update([](AppSettings& s) {
            s.displayName = "Ann";
            s.milestones.hasSeenWelcome = true;
        });
        program.environment->bootstrap(c.login);
        const AppSettings& settings = program.store.settings();
        EXPECT_EQ(settings.milestones.launchCount, c.launchCount) << c.what;
        EXPECT_EQ(program.analytics->launches, std::vector<std::string>{c.launchType}) << c.what;
        EXPECT_TRUE(settings.milestones.entranceIntroCompleted) << c.what;
        EXPECT_EQ(program.customizeIsOpen(), c.customizeOpens) << c.what;
        EXPECT_TRUE(program.environment->overlayController().isStarted()) << c.what;
        // Bootstrap runs once per process.
        program.environment->bootstrap(c.login);
        EXPECT_EQ(program.store.settings().milestones.launchCount, c.launchCount) << c.what;
    }
}

// With untouched settings there is no name yet, so the welcome appears for a manual and for a
// login launch alike. Even an explicit request for the Library must not open it during that time.
TEST(AppEnvironment, AFirstRunGreetsInsteadOfOpeningTheLibrary) {
    for (bool login : {false, true}) {
        Program program(AppEnvironment::Parts{});
        program.environment->bootstrap(login);
        EXPECT_TRUE(program.environment->welcome().isShowing());
        EXPECT_TRUE(program.environment->welcome().isAwaitingName());
        EXPECT_FALSE(program.customizeIsOpen());
        // The Library waits for the name.
        program.environment->customizeWindow().present(CustomizeSection::library);
        EXPECT_FALSE(program.customizeIsOpen());
    }
}

TEST(AppEnvironment, AReopenBringsAPresentedWelcomeForwardInsteadOfTheLibrary) {
    AppEnvironment::Parts parts;
    auto welcome = std::make_unique<PresentedWelcome>();
    // The raw pointer is taken before ownership moves into the parts. Moving the unique_ptr leaves
    // the object where it is, so the counters can still be read while the program lives.
    PresentedWelcome* shown = welcome.get();
    parts.welcome = std::move(welcome);
    Program program(std::move(parts));
    program.environment->bootstrap(false);
    EXPECT_EQ(shown->offered, 1);
    EXPECT_FALSE(program.customizeIsOpen()); // the welcome is due, so no Library
    Relaunch::handle(*program.environment);
    EXPECT_EQ(shown->forward, 1);
    EXPECT_FALSE(program.customizeIsOpen());
}

TEST(AppEnvironment, ShutdownTakesTheOverlayDown) {
    Program program(AppEnvironment::Parts{});
    program.environment->bootstrap(true);
    // A few event loop turns let work posted by bootstrap run, so shutdown meets an overlay that
    // has had its chance to start.
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    program.environment->shutdown();
    EXPECT_EQ(program.environment->overlayController().panel(), nullptr);
}

} // namespace
} // namespace tovrel
