/*
 * Turns one card's presentation into rectangles, fonts and texts, without painting anything. make
 * takes one of two paths, broadcast or update, and works down the card from the top inset, each
 * block starting from the bottom of the one before. The card's height therefore comes last, once
 * its contents are measured. Optional parts that do not apply stay unset, which tells the painter
 * to leave them out. announcement gives the same card as a spoken sentence.
 */
#include "Views/Notifications/NotificationCardLayout.h"

#include "Services/Notifications/NotificationStore.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QTextLayout>

#include <cmath>

namespace tovrel {

namespace {

QFont font(double pixels, QFont::Weight weight = QFont::Normal) {
    QFont f = QGuiApplication::font();
    // Pixel sizes are whole numbers and halves round up: 12.5 becomes 13 and 11.5 becomes 12.
    f.setPixelSize(static_cast<int>(std::lround(pixels)));
    f.setWeight(weight);
    return f;
}

QString text(const std::string& s) { return QString::fromStdString(s); }

// Wraps `text` to `width`; the lines taken (at most `most`) and their height.
std::pair<int, double> wrap(const QString& text, const QFont& f, double width, int most) {
    QTextLayout layout(text, f);
    QTextOption option;
    // A word too long for a line, such as a long web address, is broken inside instead of running
    // over the edge.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    int lines = 0;
    double height = 0;
    while (lines < most) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        // Setting the width is what fills the line with text, so the height can be read only after
        // it, and the next line starts where this one ended.
        line.setLineWidth(width);
        height += line.height();
        ++lines;
    }
    layout.endLayout();
    return {lines, height};
}

QString progressLabel(const UpdateProgress& progress) {
    switch (progress.kind) {
    case UpdateProgress::Kind::downloading:
        // A missing or non-finite fraction falls through to the label without a number; 0.426
        // reads as 43%.
        if (progress.fraction && std::isfinite(*progress.fraction))
            return QStringLiteral("Downloading %1%").arg(std::lround(*progress.fraction * 100));
        return QStringLiteral("Downloading…");
    case UpdateProgress::Kind::installing: return QStringLiteral("Installing…");
    case UpdateProgress::Kind::restarting: return QStringLiteral("Restarting Tovrel…");
    default: return {};
    }
}

} // namespace

NotificationCardLayout NotificationCardLayout::make(const CardPresentation& card) {
    NotificationCardLayout l;
    // 296 - 2 × 16 = 264, the width of the button and bar on update cards.
    const double inner = kWidth - 2 * kInsetX;
    l.buttonFont = font(12.5, QFont::DemiBold);
    double y = kInsetY;
    if (const Announcement* a = card.broadcast()) {
        l.isBroadcast = true;
        // Spans 267 to 287 across, 9 short of the card's right edge.
        l.close = QRectF(kWidth - 9 - 20, 9, 20, 20);
        l.icon = QRectF(kInsetX, y, 30, 30);
        double x = kInsetX + 30 + 11;
        // The text column starts at 16 + 30 + 11 = 57 and is 296 - 16 - 57 = 223 wide.
        double width = kWidth - kInsetX - x;
        l.titleFont = font(13.5, QFont::DemiBold);
        l.title = text(a->title);
        auto [titleLines, titleHeight] = wrap(l.title, l.titleFont, width - 20, 100);
        (void)titleLines;
        // The title gives up 20 of the column, so it ends at 260, clear of the close circle at
        // 267.
        l.titleRect = QRectF(x, y, width - 20, titleHeight);
        l.messageFont = font(12.5);
        l.message = text(a->message);
        // Lines past the limit add no height, so the button moves up to just below the last line
        // shown.
        auto [lines, height] = wrap(l.message, l.messageFont, width, kMostMessageLines);
        l.messageLines = lines;
        l.messageRect = QRectF(x, l.titleRect.bottom() + 2, width, height);
        // A short text still leaves room for the icon: the card is at least 15 + 30 + 15 = 60
        // high.
        double bottom = std::max(l.icon.bottom(), l.messageRect.bottom());
        std::optional<std::string> title = a->buttonTitle();
        // The button needs both a title and an action that make accepts; without either, button
        // stays none and the card ends below its text.
        if (title && NotificationAction::make(a->actionType, a->actionTarget)) {
            l.button = Button::open;
            l.buttonTitle = text(*title);
            // The 28 leaves 14 on each side of the title, and the column's width caps the result.
            double w = QFontMetricsF(l.buttonFont).horizontalAdvance(l.buttonTitle) + 28;
            l.buttonRect = QRectF(x, l.messageRect.bottom() + 10, std::min(w, width), 30);
            bottom = l.buttonRect.bottom();
        }
        l.card = QRectF(0, 0, kWidth, bottom + kInsetY);
        return l;
    }

    // A card that is not a broadcast must hold an update, as this is dereferenced unchecked.
    const CardPresentation::Update& u = *card.update();
    l.icon = QRectF(kInsetX, y, 30, 30);
    l.titleFont = font(14, QFont::DemiBold);
    l.subtitleFont = font(11.5);
    l.title = QStringLiteral("Tovrel ") + text(NotificationStore::shortVersion(u.version)) + QStringLiteral(" Available");
    l.subtitle = u.highlights.empty() ? QStringLiteral("New charms, fixes and refinements.") : QStringLiteral("What's new");
    QFontMetricsF titleMetrics(l.titleFont), subtitleMetrics(l.subtitleFont);
    double x = kInsetX + 30 + 10;
    double textHeight = titleMetrics.height() + 1 + subtitleMetrics.height();
    double headerHeight = std::max(30.0, textHeight);
    // The shorter of icon and text is centred on the taller. Text 36 high moves the icon down 3;
    // text 26 high is itself moved down 2.
    l.icon.moveTop(y + (headerHeight - 30) / 2);
    double textTop = y + (headerHeight - textHeight) / 2;
    l.titleRect = QRectF(x, textTop, kWidth - kInsetX - x, titleMetrics.height());
    l.subtitleRect = QRectF(x, l.titleRect.bottom() + 1, kWidth - kInsetX - x, subtitleMetrics.height());
    y += headerHeight;
    l.highlightFont = font(12.5);
    if (!u.highlights.empty()) {
        y += 12;
        QFontMetricsF metrics(l.highlightFont);
        for (std::size_t i = 0; i < u.highlights.size(); ++i) {
            if (i > 0) y += 5;
            l.highlights << text(u.highlights[i]);
            // The 14 holds an inset of 2, a dot 4 wide and a gap of 8; the painter places the dot
            // by the same inset. Each highlight gets one line's height and is not wrapped.
            l.highlightRects.emplace_back(kInsetX + 2 + 4 + 8, y, inner - 14, metrics.height());
            y += metrics.height();
        }
    }
    y += 12;
    l.captionFont = font(12, u.progress.isBusy() ? QFont::Medium : QFont::Normal);
    QFontMetricsF captionMetrics(l.captionFont);
    switch (u.progress.kind) {
    case UpdateProgress::Kind::idle:
    case UpdateProgress::Kind::failed:
        // Failure puts its sentence above the same update button, which then offers another try.
        if (u.progress.kind == UpdateProgress::Kind::failed) {
            l.caption = QStringLiteral("Couldn't update. Tovrel is unchanged.");
            l.captionRect = QRectF(kInsetX, y, inner, captionMetrics.height());
            y += captionMetrics.height() + 8;
        }
        l.button = Button::update;
        l.buttonTitle = u.progress.kind == UpdateProgress::Kind::failed ? QStringLiteral("Try Again")
                                                                        : QStringLiteral("Update in Background");
        l.buttonRect = QRectF(kInsetX, y, inner, 30);
        y += 30;
        break;
    // While work is under way a caption and a bar take the button's place, and button stays none.
    default:
        l.caption = progressLabel(u.progress);
        l.captionRect = QRectF(kInsetX, y, inner, captionMetrics.height());
        y += captionMetrics.height() + 7;
        // Left unset for the other busy states, or when the fraction is unknown; the painter then
        // draws a moving segment.
        if (u.progress.kind == UpdateProgress::Kind::downloading && u.progress.fraction)
            l.progressFraction = std::clamp(*u.progress.fraction, 0.0, 1.0);
        l.progressBar = QRectF(kInsetX, y, inner, 4);
        y += 4;
        break;
    }
    l.card = QRectF(0, 0, kWidth, y + kInsetY);
    return l;
}

QString NotificationCardLayout::announcement(const CardPresentation& card) {
    if (const Announcement* a = card.broadcast()) return text(a->title) + QStringLiteral(". ") + text(a->message);
    return QStringLiteral("Tovrel ") + text(NotificationStore::shortVersion(card.update()->version)) +
           QStringLiteral(" is available.");
}

} // namespace tovrel
