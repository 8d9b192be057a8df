/*
 * Checks the tray icon and its menu as Qt objects, on top of a real view model and settings store.
 * A change to the store or the desktop's colour scheme reaches MenuBarExtra as a signal, and the
 * menu, tooltip and icon are brought up to date on a later event loop turn. Each test therefore
 * makes a change, settles, and only then reads the result.
 */
#include "MenuBar/MenuBarExtra.h"
#include "MenuBar/MenuBarViewModel.h"
#include "MenuBar/MenuBarIconGeometry.h"
#include "Platform/MemoryDesktopSettings.h"
#include "Platform/MemoryUserDefaults.h"
#include "Services/SettingsStore.h"

#include <QtCore/QCoreApplication>
#include <QtWidgets/QMenu>
#include <QtWidgets/QSystemTrayIcon>
#include <gtest/gtest.h>

namespace tovrel {
namespace {

// Charm names from outside: a user may call a charm anything.
class NamedCharms final : public MenuBarCharmChoice {
public:
    CharmID selection() const override { return CharmID::builtIn(CharmKind::star); }
    void select(const CharmID&) override {}
    std::vector<CharmMenuItem> menuItems() const override {
        return {{CharmID::builtIn(CharmKind::star), "Salt & Pepper", "star.fill"}};
    }
    bool isFavorite(const CharmID&) const override { return true; }
};

// Searches depth first through the submenus and returns the first action whose text matches
// exactly, including tick marks and doubled ampersands. Null means that no such entry exists.
QAction* actionNamed(QMenu* menu, const QString& text) {
    for (QAction* action : menu->actions()) {
        if (action->text() == text) return action;
        if (action->menu())
            if (QAction* found = actionNamed(action->menu(), text)) return found;
    }
    return nullptr;
}

void settle() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

TEST(MenuBarExtra, OutsideTextIsEscapedAndTheMenuFollowsTheSettings) {
    MemoryUserDefaults defaults;
    SettingsStore store(defaults);
    NamedCharms charms;
    MenuBarViewModel model(store, charms, {}, [] { return std::vector<DisplayIdentity>{}; }, nullptr);
    MenuBarExtra extra(model, {&store.changed()}, nullptr);

    // Qt takes a single ampersand in a menu text as the mark for a shortcut key, so "Salt &
    // Pepper" must be written with two to be shown with one. The charm is both selected and a
    // favourite, hence the tick.
    EXPECT_TRUE(actionNamed(extra.menu(), QStringLiteral("\u2713  Salt && Pepper")));
    QAction* show = actionNamed(extra.menu(), QStringLiteral("Show Tovrel"));
    ASSERT_TRUE(show);
    EXPECT_TRUE(show->isCheckable());
    EXPECT_TRUE(show->isChecked());
    EXPECT_EQ(extra.trayIcon()->toolTip(), QStringLiteral("Tovrel, overlay visible"));

    show->trigger(); // the menu is rebuilt on a later turn, not under the running action
    EXPECT_FALSE(store.settings().overlay.isEnabled);
    settle();
    // The rebuild may have replaced the actions, so the old pointer must not be used and the entry
    // is looked up afresh.
    show = actionNamed(extra.menu(), QStringLiteral("Show Tovrel"));
    ASSERT_TRUE(show);
    EXPECT_FALSE(show->isChecked());
    EXPECT_EQ(extra.trayIcon()->toolTip(), QStringLiteral("Tovrel, overlay hidden"));

    // A change from anywhere else reaches the menu too.
    store.update([](AppSettings& settings) { settings.overlay.ropeStyle = RopeStyle::leather; });
    settle();
    EXPECT_TRUE(actionNamed(extra.menu(), QStringLiteral("\u2713  Leather")));
}

TEST(MenuBarExtra, TheIconFollowsTheDesktopsColourScheme) {
    MemoryUserDefaults defaults;
    SettingsStore store(defaults);
    NamedCharms charms;
    MenuBarViewModel model(store, charms, {}, [] { return std::vector<DisplayIdentity>{}; }, nullptr);
    MemoryDesktopSettings desktop(false, ColorScheme::light);
    MenuBarExtra extra(model, {&store.changed()}, &desktop);

    // The centre dot's colour at 36 pixels (18 points at 2x).
    auto dot = [&] {
        // At twice the size of the 18-point canvas, the centre lies at x = 18, and the vertical
        // centre is doubled in the same way. The overlay is on by default, so the dot is filled
        // and its colour can be read.
        const QImage image = extra.trayIcon()->icon().pixmap(36, 36).toImage();
        return QColor(image.pixel(18, int(MenuBarIconGeometry::centerY() * 2)));
    };
    // Lightness runs from 0 to 255: a light desktop needs a dark glyph, and a dark one a light
    // glyph.
    EXPECT_LT(dot().lightness(), 80);
    desktop.setColorScheme(ColorScheme::dark);
    settle();
    EXPECT_GT(dot().lightness(), 200);
}

} // namespace
} // namespace tovrel
