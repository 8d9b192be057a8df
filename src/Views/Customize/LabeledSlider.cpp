/*
 * Wraps DraftSlider in two layouts, one with a title above and captions at the ends, the other a
 * single row with a live read-out. The caller's read and write functions are handed straight to
 * the slider, so neither widget keeps a copy of the value. Callers use refresh() to have the
 * slider read again after the value changed elsewhere.
 */
#include "Views/Customize/LabeledSlider.h"

#include "Views/Customize/CustomizeTheme.h"
#include "Views/Customize/DraftSlider.h"
#include "Views/Customize/TabularDigits.h"
#include "Views/Customize/ToneLabel.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace tovrel {

using CustomizeTheme::TextStyle;

namespace {

QLabel* endCaption(const QString& text) { return new ToneLabel(text, TextStyle::caption2, ToneLabel::Tone::tertiary); }

} // namespace

LabeledSlider::LabeledSlider(const QString& title, double minimum, double maximum, const QString& leading,
                             const QString& trailing, std::function<double()> read, std::function<void(double)> write,
                             QWidget* parent)
    : QWidget(parent), slider_(new DraftSlider(minimum, maximum, std::move(read), std::move(write))) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto* heading = new ToneLabel(title, TextStyle::subheadline);
    column->addWidget(heading);
    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    row->addWidget(endCaption(leading));
    row->addWidget(slider_, 1);
    row->addWidget(endCaption(trailing));
    column->addLayout(row);
    slider_->setAccessibleName(title);
    setAccessibleName(title);
}

void LabeledSlider::refresh() { slider_->refresh(); }

void LabeledSlider::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // EnabledChange also arrives when a parent is enabled or disabled, so the fade follows the
    // effective state and not just this widget's own flag.
    if (event->type() != QEvent::EnabledChange) return;
    // Drawn at 0.45 while it cannot be moved.
    if (isEnabled()) {
        // The widget owns its effect: setting null deletes the old one and restores full-strength
        // drawing.
        setGraphicsEffect(nullptr);
    } else {
        auto* faded = new QGraphicsOpacityEffect(this);
        faded->setOpacity(0.45);
        setGraphicsEffect(faded);
    }
}

SliderRow::SliderRow(const QString& title, std::function<QString(double)> describe, double minimum, double maximum,
                     std::function<double()> read, std::function<void(double)> write,
                     std::function<void(bool)> onEditingChanged, QWidget* parent)
    : QWidget(parent), describe_(std::move(describe)),
      slider_(new DraftSlider(minimum, maximum, std::move(read), std::move(write))), readout_(new TabularDigitsLabel(QString(), TextStyle::callout, ToneLabel::Tone::secondary)) {
    slider_->onEditingChanged = std::move(onEditingChanged);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    auto* label = new QLabel(title);
    row->addWidget(label);
    row->addStretch(0);
    row->addWidget(slider_, 1);
    // A fixed width keeps the slider from changing length as the text goes from, say, "9" to
    // "100".
    readout_->setFixedWidth(58);
    readout_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(readout_);
    slider_->setAccessibleName(title);
    connect(slider_, &QSlider::valueChanged, this, [this] { describeValue(); });
    // valueChanged reports only later moves, so the starting text is written here.
    describeValue();
}

void SliderRow::refresh() {
    slider_->refresh();
    // Called explicitly because QSlider emits valueChanged only when its integer position changes,
    // and a refresh may leave that as it was.
    describeValue();
}

void SliderRow::describeValue() {
    // The text comes from the slider's draft, so it follows a drag. With no describe_ function
    // both the read-out and the accessible description are blank.
    const QString text = describe_ ? describe_(slider_->draft()) : QString();
    readout_->setText(text);
    slider_->setAccessibleDescription(text);
}

} // namespace tovrel
