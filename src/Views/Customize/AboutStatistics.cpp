/*
 * Shows a row of four counters whose digits roll when a number changes. New counts go through
 * display, which formats them in the widget's locale, hands each text to its Figure and rewrites
 * the accessible sentence. setCounts allows rolling only while the row is visible and motion is
 * not reduced; the constructor and a locale change set the figures at once. While it rolls, a
 * Figure paints its old and new text itself, and otherwise leaves painting to ToneLabel.
 */
#include "Views/Customize/AboutStatistics.h"

#include "Views/Customize/CustomizeTheme.h"
#include "Views/Customize/StyleMotion.h"
#include "Views/Customize/ToneLabel.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>

namespace tovrel {

namespace {

class Separator final : public QWidget {
public:
    Separator() { setFixedSize(1, 26); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter(this).fillRect(rect(), CustomizeTheme::withOpacity(CustomizeTheme::primary(palette()), 0.08));
    }
};

} // namespace

// A figure whose changed digits roll upwards: each old digit leaves through the top as the new
// one comes up from below; digits are matched from the right, where the units are.
class AboutStatistics::Figure final : public ToneLabel {
public:
    // roll_ runs from 0, where the old text shows, to 1, where the new one does, and repaints at
    // its steps.
    Figure() : ToneLabel(QString(), CustomizeTheme::TextStyle::title), roll_(new AnimatedValue(1, [this] { update(); }, this)) {
        roll_->setFollowsReducedMotion(false); // the row decides
    }

    void roll(const QString& value, bool animated) {
        // An unchanged figure returns here, so a roll already under way goes on undisturbed.
        if (value == text()) return;
        if (animated && !text().isEmpty()) {
            // Saved before setText replaces it. A call in the middle of a roll takes the text it
            // was rolling to as the old one and starts again from 0.
            before_ = text();
            roll_->jumpTo(0);
            roll_->animateTo(1, StyleMotion::Kind::settle);
        } else {
            roll_->jumpTo(1);
        }
        setText(value);
    }
    bool isRolling() const { return roll_->isAnimating(); }

protected:
    void paintEvent(QPaintEvent* event) override {
        if (!roll_->isAnimating()) {
            ToneLabel::paintEvent(event);
            return;
        }
        QPainter p(this);
        p.setFont(font());
        const QFontMetricsF metrics(font());
        const double progress = std::clamp(roll_->value(), 0.0, 1.0);
        const double travel = metrics.height() * 0.7;
        const QRectF area = contentsRect();
        // Centres the line's full height on the area: with ascent 16 and descent 4 the baseline
        // lies 6 below the centre, so the text reaches 10 above it and 10 below.
        const double baseline = area.center().y() + (metrics.ascent() - metrics.descent()) / 2;
        const auto startOf = [&](const QString& s) { return area.center().x() - metrics.horizontalAdvance(s) / 2; };
        const QString now = text(), then = before_;
        const double nowX = startOf(now), thenX = startOf(then);
        const QColor colour = palette().color(QPalette::WindowText);
        // Draws the single character i of s where it would stand in the whole string, moved by dy.
        const auto draw = [&](const QString& s, double x0, int i, double dy, double opacity) {
            QColor c = colour;
            c.setAlphaF(float(c.alphaF() * std::clamp(opacity, 0.0, 1.0)));
            p.setPen(c);
            p.drawText(QPointF(x0 + metrics.horizontalAdvance(s.left(i)), baseline + dy), s.mid(i, 1));
        };
        // New text first. From "128" to "131" the leading 1 has an equal partner and stands still,
        // while 3 and 1 rise into place. From "99" to "100" the leading 1 has no partner (j is
        // -1), so it rises too.
        for (int i = 0; i < now.size(); ++i) {
            const int fromRight = int(now.size()) - i;
            const int j = int(then.size()) - fromRight;
            if (j >= 0 && then[j] == now[i]) draw(now, nowX, i, 0, 1);
            else draw(now, nowX, i, travel * (1 - progress), progress);
        }
        // Then the old text: matched characters were already drawn above and are skipped, the
        // others move up and fade out.
        for (int j = 0; j < then.size(); ++j) {
            const int fromRight = int(then.size()) - j;
            const int i = int(now.size()) - fromRight;
            if (i >= 0 && then[j] == now[i]) continue;
            draw(then, thenX, j, -travel * progress, 1 - progress);
        }
    }

private:
    AnimatedValue* roll_;
    QString before_;
};

QString AboutStatistics::figure(std::int64_t value, const QLocale& locale) {
    return locale.toString(qlonglong(value));
}

QString AboutStatistics::summary(const Counts& c) {
    return QStringLiteral("%1 launches. %2 charms hung. %3 swings survived. %4 secrets found.")
        .arg(QString::number(c.launches), QString::number(c.charmsHung), QString::number(c.swingsSurvived),
             QString::number(c.secretsFound));
}

AboutStatistics::AboutStatistics(Counts counts, QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 13, 0, 13);
    row->setSpacing(0);
    // Same order as the values array in display; the two are tied together by index alone.
    const char* captions[] = {"Launches", "Charms hung", "Swings survived", "Secrets found"};
    for (int i = 0; i < 4; ++i) {
        if (i > 0) row->addWidget(new Separator, 0, Qt::AlignVCenter);
        auto* column = new QVBoxLayout;
        column->setSpacing(3);
        auto* value = new Figure;
        QFont f = value->font();
        f.setPointSizeF(21 * 0.75);
        f.setWeight(QFont::Medium);
        f.setStyleHint(QFont::Monospace, QFont::PreferMatch);
        value->setFont(f);
        value->setAlignment(Qt::AlignHCenter);
        values_[std::size_t(i)] = value;
        column->addWidget(value);
        auto* caption = new ToneLabel(captions[i], CustomizeTheme::TextStyle::caption2, ToneLabel::Tone::secondary);
        caption->setAlignment(Qt::AlignHCenter);
        column->addWidget(caption);
        row->addLayout(column, 1);
    }
    display(counts, false);
}

void AboutStatistics::setCounts(Counts counts) {
    display(counts, isVisible() && !(reducesMotion_ && reducesMotion_()));
}

void AboutStatistics::display(Counts counts, bool animated) {
    // Kept so that changeEvent can format the same counts again.
    counts_ = counts;
    const std::int64_t values[] = {counts.launches, counts.charmsHung, counts.swingsSurvived, counts.secretsFound};
    for (std::size_t i = 0; i < 4; ++i) values_[i]->roll(figure(values[i], locale()), animated);
    setAccessibleName(summary(counts));
}

bool AboutStatistics::isRolling() const {
    return std::any_of(values_.begin(), values_.end(), [](const Figure* f) { return f->isRolling(); });
}

// The index must be 0 to 3, left to right; it is not checked.
QString AboutStatistics::figureText(int index) const { return values_[std::size_t(index)]->text(); }

void AboutStatistics::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The digits may be grouped differently now, but no count has changed, so nothing rolls.
    if (event->type() == QEvent::LocaleChange) display(counts_, false);
}

void AboutStatistics::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(CustomizeTheme::withOpacity(CustomizeTheme::primary(palette()), 0.07), 1));
    p.setBrush(CustomizeTheme::withOpacity(CustomizeTheme::quaternary(palette()), 0.35));
    p.drawRoundedRect(box, 14, 14);
}

} // namespace tovrel
