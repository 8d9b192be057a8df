// Text stands out from what lies under it in both schemes: primary and secondary text 4.5:1,
// tertiary, placeholder and disabled text 3:1, computed from the colours the widgets paint with
// (their palettes, the fills they draw, the backgrounds of their ancestors).
#include "LibraryTestSupport.h"

#include "Platform/MemoryDesktopSettings.h"
#include "Views/Customize/AppearancePage.h"
#include "Views/Customize/CustomizeTheme.h"
#include "Views/Customize/CustomizeView.h"
#include "Views/Library/CharmLibraryView.h"
#include "Views/Library/CurrentRopeStrip.h"
#include "Views/Library/LibraryDetailPanel.h"
#include "Views/Library/SearchField.h"
#include "Views/Library/TagCloud.h"
#include "Views/Customize/CustomizeTestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>

using namespace tovrel;
using namespace tovrel::test;

namespace {

// Ordinary alpha blending, channel by channel: white at alpha 0.5 over black gives 0.5 in each
// channel. The result carries no alpha of its own, so it is right only when the bottom colour is
// opaque. That is why callers blend from the window outwards.
QColor over(const QColor& top, const QColor& bottom) {
    const double a = top.alphaF();
    const auto mix = [a](double t, double b) { return t * a + b * (1 - a); };
    return QColor::fromRgbF(static_cast<float>(mix(top.redF(), bottom.redF())), static_cast<float>(mix(top.greenF(), bottom.greenF())),
                            static_cast<float>(mix(top.blueF(), bottom.blueF())));
}

// Relative luminance as WCAG defines it: each sRGB channel is made linear first, then weighted,
// giving 0 for black and 1 for white. Alpha is ignored here, so a translucent colour has to go
// through over() before it comes in.
double luminance(const QColor& c) {
    const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

// Of a text colour, perhaps translucent, painted on an opaque background.
double contrast(const QColor& text, const QColor& background) {
    // The text is blended with its background before it is measured, since half-transparent white
    // on a dark fill reads as grey and not as white.
    const double la = luminance(over(text, background)), lb = luminance(background);
    // Lighter over darker, so the same formula serves dark text on light and light text on dark.
    // White on black gives 1.05 / 0.05 = 21, and two equal colours give 1.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// What a widget's text is painted on: the window's background, then each ancestor's own
// background (filled, or drawn by a style sheet) from the top down, then `fills` drawn by the
// widgets themselves (outermost first).
QColor under(const QWidget* w, const std::vector<QColor>& fills = {}) {
    // Collected from the widget up to its window and then walked backwards, because the outermost
    // background is painted first. The widget itself is in the chain, so its own background counts
    // too.
    std::vector<const QWidget*> chain;
    for (const QWidget* p = w; p; p = p->parentWidget()) chain.push_back(p);
    QColor colour = chain.back()->palette().color(QPalette::Window);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const QWidget* p = *it;
        // An ancestor that neither fills itself nor is marked as styled lets its parent show
        // through and adds nothing. The colour comes from the palette, so a styled background
        // counts with its palette colour.
        if (p->autoFillBackground() || p->testAttribute(Qt::WA_StyledBackground))
            colour = over(p->palette().color(p->backgroundRole()), colour);
    }
    for (const QColor& fill : fills) colour = over(fill, colour);
    return colour;
}

// The text colour may still be translucent, as contrast() blends it; the background is already
// flattened by under().
struct Ink {
    QColor text, background;
};

// The colour group is named outright, so the result does not depend on whether the test's window
// happens to be the active one.
Ink label(const QWidget* w) {
    return {w->palette().color(w->isEnabled() ? QPalette::Active : QPalette::Disabled, w->foregroundRole()), under(w)};
}

// Finds the first descendant whose text matches exactly, or null. The cases use the result at
// once, so the text they look for must be on show by then.
template <class W> W* withText(QWidget& root, const QString& text) {
    for (W* w : root.findChildren<W*>())
        if (w->text() == text) return w;
    return nullptr;
}

class ContrastTests : public ::testing::TestWithParam<ColorScheme> {};

} // namespace

// Runs once for each scheme. The scheme is set before the view is built, and one window holds the
// library page, its detail panel and the Appearance page, so the colours are read where the
// widgets really sit.
TEST_P(ContrastTests, TextStandsOutFromWhatLiesUnderIt) {
    MemoryDesktopSettings desktop;
    desktop.setColorScheme(GetParam());
    SettingsFixture fixture;
    LibraryRig rig([](AppSettings& s) { s.overlay.stack = hanging({kind(kindAt(0)), kind(kindAt(1))}); });
    CustomizeNavigation navigation;
    CustomizeView view(navigation, CustomizeViewParts{fixture.makeViewModel(), nullptr, &desktop});
    auto* page = new CharmLibraryView(std::make_unique<CharmLibraryViewModel>(bundledLibrary(), *rig.manager, nullptr));
    view.setPage(CustomizeSection::library, page);
    auto* panel = new LibraryDetailPanel(page->sharedModel(), 230);
    view.setLibraryDetailPanel(panel);
    view.resize(1020, 748);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    CharmLibraryViewModel& model = page->model();
    // With a charm focused and made a favourite, the panel has a title, a description, tags and
    // the text "Favorited" for the cases to find.
    model.focus(0);
    model.toggleFavorite();
    QApplication::processEvents();
    auto* appearance = static_cast<AppearancePage*>(view.page(CustomizeSection::appearance));

    enum class Tone { primary, secondary, tertiary, placeholder, disabled };
    const struct Case {
        const char* what;
        Tone tone;
        // A function and not a value, so the widgets are looked up when the loop reaches the case.
        std::function<Ink()> ink;
    } cases[] = {
        {"the strip's composition", Tone::primary, [&] { return label(withText<QLabel>(*page->ropeStrip(), page->ropeStrip()->composition())); }},
        {"the strip's hint", Tone::tertiary, [&] { return label(withText<QLabel>(*page->ropeStrip(), page->ropeStrip()->hint())); }},
        {"the detail panel's title", Tone::primary,
         [&] { return label(withText<QLabel>(*panel, QString::fromStdString(model.selectedItem()->name))); }},
        {"the detail panel's description", Tone::secondary,
         [&] { return label(withText<QLabel>(*panel, QString::fromStdString(model.selectedItem()->description))); }},
        {"a tag chip", Tone::secondary,
         [&] {
             const QLabel* chip = panel->findChild<TagCloud*>()->findChildren<QLabel*>().front();
             return label(chip);
         }},
        {"Favorited", Tone::secondary, [&] { return label(withText<QAbstractButton>(*panel, QStringLiteral("Favorited"))); }},
        {"the search placeholder", Tone::placeholder,
         [&] {
             // The field paints its own fill, which no palette walk would find, so it is handed to
             // under() as the last layer. The placeholder has a palette role of its own, which
             // label() would not read.
             const SearchField* field = page->searchField();
             return Ink{field->lineEdit()->palette().color(QPalette::PlaceholderText), under(field, {field->fill()})};
         }},
        {"an Appearance caption", Tone::tertiary, [&] { return label(withText<QLabel>(*appearance, "Quiet")); }},
        {"View Privacy Details, disabled", Tone::disabled,
         [&] { return label(withText<QAbstractButton>(*appearance, "View Privacy Details")); }},
    };
    const char* scheme = GetParam() == ColorScheme::dark ? "dark" : "light";
    for (const Case& c : cases) {
        const Ink ink = c.ink();
        const double least = c.tone == Tone::primary || c.tone == Tone::secondary ? 4.5 : 3;
        EXPECT_GE(contrast(ink.text, ink.background), least)
            << c.what << " in " << scheme << ": " << ink.text.name(QColor::HexArgb).toStdString() << " on "
            << ink.background.name().toStdString();
    }
    // Disabled text still looks disabled: quieter than the enabled link and the page's text.
    const QAbstractButton* privacy = withText<QAbstractButton>(*appearance, "View Privacy Details");
    // On an enabled button label() would return the enabled colour, and the comparisons below
    // would prove nothing.
    ASSERT_FALSE(privacy->isEnabled());
    const Ink disabled = label(privacy);
    EXPECT_NE(disabled.text.rgb(), privacy->palette().color(QPalette::Active, QPalette::ButtonText).rgb()) << scheme;
    // Bounded from both sides: if the page's primary text reaches 12:1 on this background, the
    // disabled text has to stay below 9:1, while the table above keeps it at 3:1 or more.
    EXPECT_LT(contrast(disabled.text, disabled.background),
              contrast(CustomizeTheme::primary(appearance->palette()), disabled.background) * 0.75)
        << scheme;
}

INSTANTIATE_TEST_SUITE_P(BothSchemes, ContrastTests, ::testing::Values(ColorScheme::light, ColorScheme::dark));
