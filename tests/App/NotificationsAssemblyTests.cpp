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
#include "support/TestSupport.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace tovrel {
namespace {

class NoLoginItem final : public LaunchAtLoginManaging {
public:
    bool isEnabled() const override { return false; }
    void setEnabled(bool) override {}
};

// An environment without a feed, and an assembly of its own over it.
struct Harness {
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
            environment->welcome(), defaults, folder.path() / "data", ""});
    }
    ~Harness() {
        assembly.reset();
        environment->shutdown();
        environment.reset();
    }
    CustomizeNavigation& navigation() { return environment->customizeWindow().navigation(); }

    test::TemporaryFolder folder;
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
    h.assembly->stop();
    std::ifstream in(h.folder.path() / "data" / "notifications.json");
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("\"last-moment\""), std::string::npos) << text.str();
}

TEST(NotificationsAssembly, StoppingWithoutAStartIsHarmless) {
    Harness h;
    h.assembly->stop();
    EXPECT_FALSE(std::filesystem::exists(h.folder.path() / "data" / "notifications.json"));
}

} // namespace
} // namespace tovrel
