/*
 * Turns text styles into fonts and a QPalette into the colours drawn with it. The four label tones
 * are the palette's window text at falling alpha, so they follow whatever palette() builds. The
 * functions work on copies and keep no state, so they can be called in any order.
 */
#include "Views/Customize/CustomizeTheme.h"

#include <algorithm>

namespace tovrel {

// The pixel size replaces the base's size, while its family stays. Normal is also the default
// weight, so a headline asked for in Normal comes out DemiBold; the other styles keep the weight
// given.
QFont CustomizeTheme::font(TextStyle style, const QFont& base, QFont::Weight weight) {
    QFont f(base);
    int pixels = 13;
    switch (style) {
    case TextStyle::title: pixels = 20; break;
    case TextStyle::headline: pixels = 14; if (weight == QFont::Normal) weight = QFont::DemiBold; break;
    case TextStyle::body: pixels = 13; break;
    case TextStyle::callout: pixels = 13; break;
    case TextStyle::subheadline: pixels = 12; break;
    case TextStyle::caption: pixels = 11; break;
    case TextStyle::caption2: pixels = 11; break;
    }
    f.setPixelSize(pixels);
    f.setWeight(weight);
    return f;
}

namespace {
// Held to 0…1, NaN counting as 0.
float unit(double value) { return value > 0 ? static_cast<float>(std::min(value, 1.0)) : 0.0f; }
}

QColor CustomizeTheme::withOpacity(QColor color, double opacity) {
    // Alphas multiply: a colour at 0.5 taken at 0.5 ends at 0.25. A factor above 1 stops at
    // opaque.
    color.setAlphaF(unit(color.alphaF() * opacity));
    return color;
}

// Channels mix without regard to alpha: from transparent black to opaque white, t = 0.5 gives a
// half-transparent grey.
QColor CustomizeTheme::blend(QColor from, QColor to, double t) {
    const float u = unit(t);
    const auto at = [u](float a, float b) { return a + (b - a) * u; };
    return QColor::fromRgbF(at(from.redF(), to.redF()), at(from.greenF(), to.greenF()), at(from.blueF(), to.blueF()),
                            at(from.alphaF(), to.alphaF()));
}

QColor CustomizeTheme::primary(const QPalette& p) { return p.color(QPalette::WindowText); }
// Strong enough on either scheme's window, sidebar and fills: secondary text 4.5:1, tertiary 3:1.
QColor CustomizeTheme::secondary(const QPalette& p) { return withOpacity(primary(p), 0.7); }
QColor CustomizeTheme::tertiary(const QPalette& p) { return withOpacity(primary(p), 0.56); }
QColor CustomizeTheme::quaternary(const QPalette& p) { return withOpacity(primary(p), 0.12); }

QColor CustomizeTheme::shiftedBrightness(const QColor& color, double amount) {
    const auto shift = [amount](double channel) { return std::clamp(channel + amount, 0.0, 1.0); };
    return QColor::fromRgbF(static_cast<float>(shift(color.redF())), static_cast<float>(shift(color.greenF())),
                            static_cast<float>(shift(color.blueF())), color.alphaF());
}

// HSL lightness is the mean of the largest and smallest channel: the dark window colour below
// gives (0x24 + 0x26) / 510, about 0.15.
bool CustomizeTheme::isDark(const QPalette& p) { return p.color(QPalette::Window).lightnessF() < 0.5; }

QPalette CustomizeTheme::palette(ColorScheme scheme, const QPalette& desktop) {
    if (scheme == ColorScheme::noPreference) return desktop;
    const bool dark = scheme == ColorScheme::dark;
    // Starting from the desktop's palette leaves the roles not set below, the highlight among
    // them, in its colours.
    QPalette p(desktop);
    const QColor window = dark ? QColor(0x24, 0x24, 0x26) : QColor(0xf3, 0xf3, 0xf4);
    const QColor base = dark ? QColor(0x2e, 0x2e, 0x31) : QColor(0xff, 0xff, 0xff);
    const QColor text = dark ? QColor(0xf0, 0xf0, 0xf2) : QColor(0x1d, 0x1d, 0x1f);
    const QColor button = dark ? QColor(0x3a, 0x3a, 0x3d) : QColor(0xfb, 0xfb, 0xfc);
    // Both groups get the same values, so these roles do not change when the window loses focus.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(group, QPalette::Window, window);
        p.setColor(group, QPalette::Base, base);
        p.setColor(group, QPalette::AlternateBase, dark ? QColor(0x33, 0x33, 0x36) : QColor(0xf6, 0xf6, 0xf7));
        p.setColor(group, QPalette::WindowText, text);
        p.setColor(group, QPalette::Text, text);
        p.setColor(group, QPalette::ButtonText, text);
        p.setColor(group, QPalette::Button, button);
        p.setColor(group, QPalette::Light, dark ? QColor(0x55, 0x55, 0x58) : QColor(0xff, 0xff, 0xff));
        p.setColor(group, QPalette::Midlight, dark ? QColor(0x48, 0x48, 0x4b) : QColor(0xe4, 0xe4, 0xe6));
        p.setColor(group, QPalette::Mid, dark ? QColor(0x40, 0x40, 0x43) : QColor(0xc8, 0xc8, 0xcc));
        p.setColor(group, QPalette::Dark, dark ? QColor(0x18, 0x18, 0x1a) : QColor(0xa0, 0xa0, 0xa4));
        p.setColor(group, QPalette::Shadow, QColor(0, 0, 0));
        p.setColor(group, QPalette::PlaceholderText, withOpacity(text, 0.56));
        p.setColor(group, QPalette::ToolTipBase, base);
        p.setColor(group, QPalette::ToolTipText, text);
    }
    p.setColor(QPalette::Disabled, QPalette::Window, window);
    // A disabled field takes the window's colour instead of the base.
    p.setColor(QPalette::Disabled, QPalette::Base, window);
    p.setColor(QPalette::Disabled, QPalette::Button, button);
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        p.setColor(QPalette::Disabled, role, withOpacity(text, 0.5)); // 3:1, still plainly quieter
    }
    return p;
}

} // namespace tovrel
