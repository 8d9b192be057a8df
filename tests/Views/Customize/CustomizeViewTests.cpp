/*
 * Drives a visible CustomizeView with real key presses and clicks, then reads the outcome from the
 * navigation object, the settings store, the fake importer and the view's own widgets. GoogleTest
 * builds a new fixture object for each test and SetUp shows a window, so no navigation or settings
 * carry over from one test to the next. The reduced-motion flag in StyleMotion is static and
 * outlives a test, so the tests that raise it lower it again before they end.
 */
#include "CustomizeTestSupport.h"
#include "Views/Customize/CustomizeView.h"
#include "Views/Customize/StyleMotion.h"
#include "Views/Library/FadeTransition.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace tovrel;

namespace {

class CustomizeViewTests : public ::testing::Test {
public:
    test::SettingsFixture fixture;
    test::FakeImporter importer;
    MemoryDesktopSettings desktop;
    CustomizeNavigation navigation;
    // Declared last so that it is destroyed first: the view is built from the navigation,
    // importer, desktop and fixture above it.
    std::unique_ptr<CustomizeView> view;

    void SetUp() override { make(); }

    // Drops the old view before building the next, so two windows never compete for activation. It
    // waits until the window is active because Qt matches a window's shortcuts only while that
    // window is active; without the wait a key press could be lost.
    void make() {
        view.reset();
        view = std::make_unique<CustomizeView>(navigation, CustomizeViewParts{fixture.makeViewModel(), &importer, &desktop});
        view->show();
        view->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
    }

    // Sends the keys to the top-level view, then drains the event queue, so that work already
    // posted by the shortcut has run when the caller checks.
    void press(QKeySequence sequence) {
        QTest::keySequence(view.get(), sequence);
        QApplication::processEvents();
    }
};

} // namespace

TEST_F(CustomizeViewTests, SectionShortcutsSwitchThePage) {
    struct Case {
        QKeySequence keys;
        CustomizeSection section;
    };
    // Ctrl+1 comes last, so the Library is the shown section when the loop ends; the repeat press
    // below relies on that.
    const Case cases[] = {{QKeySequence("Ctrl+3"), CustomizeSection::appearance},
                          {QKeySequence("Ctrl+2"), CustomizeSection::create},
                          {QKeySequence("Ctrl+4"), CustomizeSection::about},
                          {QKeySequence("Ctrl+1"), CustomizeSection::library}};
    for (const Case& c : cases) {
        press(c.keys);
        EXPECT_EQ(navigation.section(), c.section) << c.keys.toString().toStdString();
        EXPECT_EQ(view->shownSection(), c.section);
    }
    // Counting starts after the loop, so the four switches above are not in the total.
    int changes = 0;
    auto subscription = navigation.sectionChanged().subscribe([&] { ++changes; });
    press(QKeySequence("Ctrl+1"));
    EXPECT_EQ(changes, 0) << "the shown section again is no change";
}

TEST_F(CustomizeViewTests, NoTwoShortcutsShareAKey) {
    const auto shortcuts = view->findChildren<QShortcut*>();
    // Eight matches the different sequences pressed in these tests: Ctrl+1 to Ctrl+4, Ctrl+D,
    // Ctrl+F, Ctrl+W and Ctrl+Shift+O. A new shortcut must raise this number. Qt reports a key
    // shared by two active shortcuts as ambiguous and runs neither as a normal activation.
    ASSERT_EQ(shortcuts.size(), 8);
    for (int i = 0; i < shortcuts.size(); ++i) {
        for (int j = i + 1; j < shortcuts.size(); ++j) EXPECT_NE(shortcuts[i]->key(), shortcuts[j]->key());
    }
}

TEST_F(CustomizeViewTests, ShowHideShortcutTogglesTheRopeOnEveryPage) {
    navigation.setSection(CustomizeSection::about);
    const bool before = fixture.store.settings().overlay.isEnabled;
    press(QKeySequence("Ctrl+Shift+O"));
    EXPECT_EQ(fixture.store.settings().overlay.isEnabled, !before);
    // One press is one store change. The count also shows that neither making the view nor moving
    // to the About section changed the settings.
    EXPECT_EQ(fixture.updates, 1);
    press(QKeySequence("Ctrl+Shift+O"));
    EXPECT_EQ(fixture.store.settings().overlay.isEnabled, before);
}

TEST_F(CustomizeViewTests, LibraryShortcutsReachTheLibraryOnlyWhereTheyShould) {
    int favourites = 0, searches = 0;
    // The hooks are, in order, following a route, toggling a favourite and starting a search; the
    // route hook stays empty here.
    view->setLibraryHooks({{}, [&] { ++favourites; }, [&] { ++searches; }});
    navigation.setSection(CustomizeSection::appearance);
    press(QKeySequence("Ctrl+D"));
    EXPECT_EQ(favourites, 0) << "the favourite shortcut acts on the Library only";
    press(QKeySequence("Ctrl+F"));
    EXPECT_EQ(navigation.section(), CustomizeSection::library) << "at once";
    // The section has already changed when the key press returns, but the search hook may come
    // later, so it is waited for.
    EXPECT_TRUE(QTest::qWaitFor([&] { return searches == 1; }, 1000)) << "on the next turn";
    press(QKeySequence("Ctrl+D"));
    // A total of 1, not 2, shows that the press made on the Appearance page was dropped and not
    // kept for later.
    EXPECT_EQ(favourites, 1);
}

TEST_F(CustomizeViewTests, CloseShortcutClosesTheWindow) {
    press(QKeySequence("Ctrl+W"));
    EXPECT_FALSE(view->isVisible());
}

TEST_F(CustomizeViewTests, PendingRoutesAreFollowedOnceAndCleared) {
    std::vector<LibraryRoute> followed;
    view->setLibraryHooks({[&](const LibraryRoute& r) { followed.push_back(r); }, {}, {}});
    navigation.setLibraryRoute(LibraryRoute::collection(CharmCollection::cosmos));
    EXPECT_EQ(followed, std::vector{LibraryRoute::collection(CharmCollection::cosmos)});
    EXPECT_FALSE(navigation.libraryRoute());
    navigation.setLibraryRoute(LibraryRoute::everything()); // while another section is shown, too
    // Two entries after two routes: the first was not followed again when the second arrived.
    EXPECT_EQ(followed.size(), 2u);
    EXPECT_FALSE(navigation.libraryRoute());
}

TEST_F(CustomizeViewTests, RouteStoredWhileClosedIsConsumedWhenTheContentIsMade) {
    // With no view alive nothing takes the route, so it stays in the navigation object, which
    // outlives the view, until make() builds the next one.
    view.reset();
    navigation.setLibraryRoute(LibraryRoute::charm(CharmID::builtIn(CharmKind::camera)));
    make();
    EXPECT_FALSE(navigation.libraryRoute());
}

TEST_F(CustomizeViewTests, ImportButtonRunsTheImportAndWaitsForIt) {
    QToolButton* button = view->importButton();
    EXPECT_EQ(button->toolTip(), "Import a PNG, JPEG or WebP as a charm");
    EXPECT_TRUE(button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
    // The fake only counts the request and does not start importing, so the busy state has to be
    // set by hand below.
    EXPECT_EQ(importer.imports, 1);
    importer.setImporting(true);
    // Changing the section must not enable the button again while an import is running.
    for (const CustomizeSection s : allCases<CustomizeSection>()) {
        navigation.setSection(s);
        EXPECT_FALSE(button->isEnabled());
    }
    importer.setImporting(false);
    EXPECT_TRUE(button->isEnabled());
}

TEST_F(CustomizeViewTests, WindowFitsTheAvailableArea) {
    struct Case {
        QRect available;
        QMargins frame;
        QSize size;
    };
    // The size is the available area less the frame and 12 px in each direction, capped at 1020 by
    // 748. For the laptop, 736 - 25 - 12 gives a height of 699, while 1366 - 2 - 12 = 1352 is cut
    // to 1020. The last case lands exactly on the cap: 1032 - 12 = 1020 and 760 - 12 = 748.
    const Case cases[] = {
        {QRect(0, 0, 1920, 1048), QMargins(1, 24, 1, 1), QSize(1020, 748)},
        {QRect(0, 32, 1366, 736), QMargins(1, 24, 1, 1), QSize(1020, 699)}, // a laptop with a 32 px panel
        {QRect(0, 0, 1000, 700), QMargins(0, 0, 0, 0), QSize(988, 688)},
        {QRect(0, 0, 1032, 760), QMargins(0, 0, 0, 0), QSize(1020, 748)},
    };
    for (const Case& c : cases) EXPECT_EQ(CustomizeView::fittedSize(c.available, c.frame), c.size);
}

TEST_F(CustomizeViewTests, FollowsTheDesktopsSchemeDownToTheQuietLabels) {
    // Looks the caption up by its text on each call, so it reads the palette as it is now. If no
    // label matches, the invalid colour has lightness 0 and the dark-scheme check fails.
    const auto captionInk = [&] {
        for (QLabel* label : view->findChildren<QLabel*>()) {
            if (label->text().startsWith("Elastic stretches")) return label->palette().color(QPalette::WindowText);
        }
        return QColor();
    };
    desktop.setColorScheme(ColorScheme::dark);
    EXPECT_LT(view->palette().color(QPalette::Window).lightnessF(), 0.3);
    EXPECT_GT(captionInk().lightnessF(), 0.6) << "a caption made before the switch stays readable";
    desktop.setColorScheme(ColorScheme::light);
    EXPECT_GT(view->palette().color(QPalette::Window).lightnessF(), 0.8);
    EXPECT_LT(captionInk().lightnessF(), 0.4);
    EXPECT_EQ(view->palette().color(QPalette::Highlight), QApplication::palette().color(QPalette::Highlight))
        << "the accent is the desktop's highlight";
}

TEST_F(CustomizeViewTests, TheSystemsReducedMotionReachesTheStyles) {
    desktop.setReducesMotion(true);
    EXPECT_TRUE(StyleMotion::systemReducesMotion());
    desktop.setReducesMotion(false);
    EXPECT_FALSE(StyleMotion::systemReducesMotion());
}

// Off the Library the sidebar's detail panel takes no click and no focus, during its fade and
// after it; back on the Library it does, with no effect left on it once it is in.
TEST_F(CustomizeViewTests, TheDetailPanelTakesNoInputOffTheLibrary) {
    navigation.setSection(CustomizeSection::library);
    auto* panel = new QWidget;
    auto* layout = new QVBoxLayout(panel);
    auto* hang = new QPushButton("Hang");
    hang->setFocusPolicy(Qt::StrongFocus);
    layout->addWidget(hang);
    view->setLibraryDetailPanel(panel);
    // Lets the layout place the button before its position is taken.
    QApplication::processEvents();
    const QPoint spot = hang->mapTo(view.get(), hang->rect().center());
    // The later checks reuse this fixed spot, so it must hit the button now; otherwise a miss off
    // the Library would prove nothing.
    ASSERT_EQ(view->childAt(spot), hang);

    // Follows the focus chain, which is a ring, as the Tab key would, and asks whether it meets
    // the button while that is visible, enabled and open to Tab. The button is tested before the
    // lap ends, so it is found even when the walk starts on it. The 200 steps bound the walk.
    const auto reachable = [&] {
        QWidget* start = view->focusWidget() ? view->focusWidget() : view.get();
        QWidget* w = start;
        for (int i = 0; i < 200; ++i) {
            w = w->nextInFocusChain();
            if (w == hang && (w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled()) return true;
            if (w == start) break;
        }
        return false;
    };
    ASSERT_TRUE(reachable());
    for (const bool reduced : {false, true}) {
        StyleMotion::setSystemReducesMotion(reduced);
        navigation.setSection(CustomizeSection::appearance);
        for (int look = 0; look < 2; ++look) { // at once, and once every fade has ended
            QWidget* under = view->childAt(spot);
            EXPECT_FALSE(under == hang || panel->isAncestorOf(under)) << "a click reaches the panel";
            EXPECT_FALSE(reachable()) << "Tab reaches the panel";
            EXPECT_TRUE(QTest::qWaitFor([&] { return view->findChildren<FadingSnapshot*>().isEmpty(); }, 3000));
        }
        navigation.setSection(CustomizeSection::library);
        EXPECT_EQ(view->childAt(spot), hang) << reduced;
        EXPECT_TRUE(reachable()) << reduced;
        // Checks the button and its ancestors below the view, because an effect on any of them
        // would also apply to the button. The fade in may still be running, hence the wait.
        const auto plain = [&] {
            for (QWidget* w = hang; w && w != view.get(); w = w->parentWidget())
                if (w->graphicsEffect()) return false;
            return true;
        };
        EXPECT_TRUE(QTest::qWaitFor(plain, 3000)) << "an effect stays on the panel, and its own fades would nest";
    }
    StyleMotion::setSystemReducesMotion(false);
}
