#include "Views/Customize/AboutStatistics.h"

#include "Views/Customize/CustomizeTheme.h"
#include "Views/Customize/ToneLabel.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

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
    const char* captions[] = {"Launches", "Charms hung", "Swings survived", "Secrets found"};
    for (int i = 0; i < 4; ++i) {
        if (i > 0) row->addWidget(new Separator, 0, Qt::AlignVCenter);
        auto* column = new QVBoxLayout;
        column->setSpacing(3);
        auto* value = new ToneLabel(QString(), CustomizeTheme::TextStyle::title);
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
    setCounts(counts);
}

void AboutStatistics::setCounts(Counts counts) {
    counts_ = counts;
    const std::int64_t values[] = {counts.launches, counts.charmsHung, counts.swingsSurvived, counts.secretsFound};
    for (std::size_t i = 0; i < 4; ++i) values_[i]->setText(figure(values[i], locale()));
    setAccessibleName(summary(counts));
}

QString AboutStatistics::figureText(int index) const { return values_[std::size_t(index)]->text(); }

void AboutStatistics::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LocaleChange) setCounts(counts_);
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
