/*
 * Runs the notifications assembly against a real AppEnvironment, with a hand-set clock and a fake
 * welcome. Broadcasts are put straight into the assembly's store, the overlay's hooks report
 * whether the charm is present, and the presenter then decides whether a card shows. Other tests
 * send actions through perform and look at the Customize window or at the links handed to the
 * desktop. Much of this runs on later event loop turns, so a test has to settle or wait before it
 * reads the outcome.
 */
#include "App/AppEnvironment.h"
#include "App/NotificationsAssembly.h"
#include "Platform/MemoryDesktopSettings.h"
#include "Platform/MemorySharingService.h"
#include "Platform/MemoryUserDefaults.h"
#include "Platform/Screens.h"
#include "Services/CharmLibrary.h"
#include "Services/CustomCharmStore.h"
#include "Services/CustomizeWindowController.h"
#include "Services/LaunchAtLoginService.h"
#include "Services/NullAudioOutput.h"
#include "Services/SettingsStore.h"
#include "Utilities/FixedResourceFolder.h"
#include "Views/Overlay/OverlayWindowController.h"
#include "Services/Notifications/NotificationTestSupport.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QObject>
#include <QTest>
#include <QUrl>

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace tovrel {
namespace {

// Always reports the login item as off and ignores changes, which keeps the desktop's autostart
// out of the tests.
class NoLoginItem final : public LaunchAtLoginManaging {
public:
    bool isEnabled() const override { return false; }
    void setEnabled(bool) override {}
};

// A welcome panel the test opens and closes.
class FakeWelcome final : public WelcomeWindowing {
public:
    bool showing = false;
    bool isShowing() const override { return showing; }
    bool isAwaitingName() const override { return showing; }
    void bringForward() override {}
    void showAgain() override {}
    void offerIfDue() override {}
    ChangeSignal& showingChanged() override { return showingChanged_; }
    void setOnClosed(std::function<void()>) override {}
    // The flag is cleared before anyone is told, since a listener that asks isShowing during the
    // notification must already get false. In the other order a card held back by the welcome
    // would stay held.
    void close() {
        showing = false;
        showingChanged_.notify();
        closed_.notify();
    }

private:
    ChangeSignal showingChanged_;
};

// Records what the desktop was asked to open, in place of the browser.
class RecordingOpener final : public QObject {
    Q_OBJECT
public:
    RecordingOpener() {
        // Qt calls the handler by its slot name, so "open" must match the slot below. Plain http
        // is caught as well: a link let through by mistake is recorded and fails the test instead
        // of starting a browser.
        QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "open");
        QDesktopServices::setUrlHandler(QStringLiteral("http"), this, "open");
    }
    ~RecordingOpener() override {
        // The handlers are registered for the whole process. Without this, Qt would go on passing
        // links to an object that no longer exists.
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    }
    std::vector<QString> opened;

public Q_SLOTS:
    // Has to stay a slot taking a QUrl, because Qt looks it up by name at run time. The class is
    // declared in a source file, so the moc output is included at the end.
    void open(const QUrl& url) { opened.push_back(url.toString()); }
};

// Lets posted work and queued deliveries run.
void settle() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

// An environment without a feed, and an assembly of its own over it on a clock of the test's.
struct Harness {
    // The assembly gets the test's own welcome and a lambda that reads the clock member at each
    // call, so assigning to clock moves the time without waiting. The welcome inside the
    // environment is a separate object.
    Harness() : store(defaults), customStore(folder.path() / "Charms"), library(CharmLibrary::bundled(resources)) {
        AppEnvironment::Parts parts;
        parts.desktopSettings = std::make_unique<MemoryDesktopSettings>();
        parts.audioOutput = std::make_unique<NullAudioOutput>();
        parts.watchesDesktop = false;
        parts.sharing = std::make_unique<MemorySharingService>();
        environment = std::make_unique<AppEnvironment>(
            AppEnvironment::RootServices{store, loginItem, screens, customStore, library, resources}, std::move(parts));
        assembly = std::make_unique<NotificationsAssembly>(NotificationsAssembly::Environment{
            store, environment->overlayController(), environment->accessibility(), environment->customizeWindow(),
            welcome, defaults, folder.path() / "data", "", nullptr, [this] { return clock; }});
    }
    ~Harness() {
        // The assembly holds references to the environment's overlay controller and Customize
        // window, so it has to go before the environment does.
        assembly.reset();
        environment->shutdown();
        environment.reset();
    }
    CustomizeNavigation& navigation() { return environment->customizeWindow().navigation(); }
    // Starts with one live broadcast waiting, the charm present, past the launch's quiet period.
    void startWithBroadcastDue() {
        // The broadcast arrives and the assembly starts while the clock still stands at 0. Only
        // then does the time jump to one past kQuiet, and the presence report gives the presenter
        // a reason to look again.
        assembly->store().receive({test::announcement("winter")}, false, clock, std::nullopt);
        assembly->start();
        clock = test::at(NotificationPresenter::kQuiet + 1);
        environment->overlayController().notificationHooks().onPresenceChange(true);
        settle();
    }
    bool showsCard() const { return assembly->presenter().card().has_value(); }

    test::TemporaryFolder folder;
    NotificationTime clock = test::at(0);
    FakeWelcome welcome;
    MemoryUserDefaults defaults;
    SettingsStore store;
    NoLoginItem loginItem;
    ScreenObserver screens;
    FixedResourceFolder resources{TOVREL_BUILD_RESOURCES_DIR};
    CustomCharmStore customStore;
    CharmLibrary library;
    std::unique_ptr<AppEnvironment> environment;
    std::unique_ptr<NotificationsAssembly> assembly;
};

using A = NotificationAction;

// Names that are not known must still lead somewhere: an unknown collection falls back to the
// whole library, and an unknown charm opens the Library without setting a route. The window has to
// be visible in all four cases.
TEST(NotificationsAssembly, ActionsOpenTheLibraryWhereTheyCan) {
    struct Case {
        const char* name;
        NotificationAction action;
        std::optional<LibraryRoute> route;
        CustomizeSection section;
    } cases[] = {
        {"whole library", A{A::OpenLibrary{std::nullopt}}, LibraryRoute::everything(), CustomizeSection::library},
        {"unknown collection", A{A::OpenLibrary{"nope"}}, LibraryRoute::everything(), CustomizeSection::library},
        {"unknown charm", A{A::OpenCharm{"not-a-charm"}}, std::nullopt, CustomizeSection::library},
        {"create", A{A::OpenCreate{}}, std::nullopt, CustomizeSection::create},
    };
    for (const Case& c : cases) {
        Harness h;
        // The Library consumes a route as it follows it: keep what was set.
        std::optional<LibraryRoute> set;
        // Route changes to empty are skipped, so the last real route remains. If no route is ever
        // set, the optional stays empty, as the charm and create rows expect.
        auto watch = h.navigation().libraryRouteChanged().subscribe([&] {
            if (h.navigation().libraryRoute()) set = h.navigation().libraryRoute();
        });
        h.assembly->perform(c.action);
        EXPECT_EQ(set, c.route) << c.name;
        EXPECT_EQ(h.navigation().section(), c.section) << c.name;
        QWidget* window = h.environment->customizeWindow().window();
        EXPECT_TRUE(window && window->isVisible()) << c.name;
    }
}

TEST(NotificationsAssembly, AWriteQueuedJustBeforeQuitReachesTheDisk) {
    Harness h;
    h.assembly->start();
    Announcement a;
    a.id = "last-moment";
    h.assembly->store().markShown(a, std::chrono::system_clock::now());
    // No event loop turn runs between markShown and this call, so stop itself has to finish the
    // queued write. The file is read right afterwards without waiting.
    h.assembly->stop();
    std::ifstream in(h.folder.path() / "data" / "notifications.json");
    std::stringstream text;
    text << in.rdbuf();
    // The quotes are part of the search, so the id must appear as a complete JSON string and not
    // as a piece of a longer one.
    EXPECT_NE(text.str().find("\"last-moment\""), std::string::npos) << text.str();
}

// Stop must cope with an assembly that never started, and must not leave a notifications file
// behind as a side effect.
TEST(NotificationsAssembly, StoppingWithoutAStartIsHarmless) {
    Harness h;
    h.assembly->stop();
    EXPECT_FALSE(std::filesystem::exists(h.folder.path() / "data" / "notifications.json"));
}

TEST(NotificationsAssembly, ACardHeldBackByTheWelcomeShowsWhenItCloses) {
    Harness h;
    // Set before the start, so that the broadcast falls due while the welcome is already up.
    // Closing it is then the one event that can bring the card out.
    h.welcome.showing = true;
    h.startWithBroadcastDue();
    EXPECT_FALSE(h.showsCard()) << "held back while the welcome shows";
    // Nothing else happens: no feed answer, no wake, no change of the charm.
    h.welcome.close();
    settle();
    ASSERT_TRUE(h.showsCard());
    EXPECT_EQ(h.assembly->presenter().card()->broadcast()->id, "winter");
}

TEST(NotificationsAssembly, OnlyAnAdmittedHttpsLinkReachesTheDesktop) {
    struct Case {
        const char* url;
        bool opens;
    } cases[] = {
        {"https://instagram.com/tovrel", true},
        {"http://instagram.com/tovrel", false},       // not https
        {"https://example.com/tovrel", false},        // off the list
        {"https://instagram.com:8443/tovrel", false}, // a port
        {"https://user@instagram.com/tovrel", false}, // a user
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
    };
    Harness h;
    RecordingOpener opener;
    for (const Case& c : cases) {
        // One opener serves all rows, so the list is emptied before each action. Otherwise the
        // accepted first link would still be there when the refused ones are checked.
        opener.opened.clear();
        h.assembly->perform(A{A::OpenURL{c.url}});
        if (c.opens) {
            EXPECT_EQ(opener.opened, std::vector<QString>{QString::fromLatin1(c.url)}) << c.url;
        } else {
            EXPECT_TRUE(opener.opened.empty()) << c.url;
        }
    }
}

// Goes the whole way through the real overlay rather than calling the presence hook by hand: the
// menu entry turns the overlay setting off, the charm's absence reaches the presenter, and the
// presenter drops its card.
TEST(NotificationsAssembly, HidingTheCharmFromItsMenuDropsTheShownCard) {
    Harness h;
    h.assembly->store().receive({test::announcement("winter")}, false, h.clock, std::nullopt);
    h.assembly->start();
    h.clock = test::at(NotificationPresenter::kQuiet + 1);
    // The program's start installs the charm menu and shows the charm; a welcomed user sees no
    // welcome, a login launch no Customize window.
    h.store.update([](AppSettings& s) {
        s.displayName = "Ann";
        s.milestones.hasSeenWelcome = true;
    });
    h.environment->bootstrap(true);
    // The overlay reports its charm in its own time, so the test polls. The wait ends as soon as
    // the card shows, and 5000 milliseconds is only the limit.
    ASSERT_TRUE(QTest::qWaitFor([&] { return h.showsCard(); }, 5000));
    const std::optional<CharmMenuActions>& menu = h.environment->overlayController().notificationHooks().charmMenu;
    ASSERT_TRUE(menu && menu->hideCharm);
    menu->hideCharm();
    // The setting changes within the call, so it is checked at once, while the card may take
    // further event loop turns to go.
    EXPECT_FALSE(h.store.settings().overlay.isEnabled);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !h.showsCard(); }, 5000));
    EXPECT_FALSE(h.assembly->presenter().isCharmPresent());
}

} // namespace
} // namespace tovrel

#include "NotificationsAssemblyTests.moc"
