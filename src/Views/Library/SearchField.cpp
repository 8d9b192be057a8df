/*
 * Runs a one-row search box whose look follows its text and its focus. Typing and the clear button
 * both report through onEdited_, while setText changes the text without a report. Focus events
 * caught by eventFilter drive one animated value, which feeds the fill, the border and the
 * magnifier's tint. updateParts is the shared refresh: it re-reads the text, the palette and that
 * value, then asks for a repaint.
 */
#include "Views/Library/SearchField.h"

#include "Views/Customize/CustomizeTheme.h"
#include "Views/Customize/StyleMotion.h"
#include "Views/Customize/SymbolIcon.h"
#include "Views/Library/FadeTransition.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QToolButton>

namespace tovrel {

// The animation's callback runs updateParts, which uses the labels, the edit and the button, so it
// must not fire before the body below has created them.
SearchField::SearchField(std::function<void(const QString&)> onEdited, QWidget* parent)
    : QWidget(parent), onEdited_(std::move(onEdited)), focus_(new AnimatedValue(0, [this] { updateParts(); }, this)) {
    focus_->setFollowsReducedMotion(false); // the field's ease has no reduced variant
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(11, 8, 11, 8);
    row->setSpacing(7);
    glass_ = new QLabel(QStringLiteral("\u2315"));
    glass_->setTextFormat(Qt::PlainText);
    edit_ = new QLineEdit;
    edit_->setFrame(false);
    edit_->setAttribute(Qt::WA_MacShowFocusRect, false);
    // See-through over the field's own fill. A palette role, not a style sheet: a style sheet
    // would pin the field's palette to the scheme it was made in.
    QPalette clear = edit_->palette();
    clear.setColor(QPalette::Base, Qt::transparent);
    edit_->setPalette(clear);
    edit_->installEventFilter(this);
    count_ = new QLabel;
    count_->setTextFormat(Qt::PlainText);
    clear_ = new QToolButton;
    clear_->setToolButtonStyle(Qt::ToolButtonIconOnly); // a drawn cross: a font may lack the glyph
    clear_->setAutoRaise(true);
    clear_->setAccessibleName("Clear search");
    // A click on the cross leaves keyboard focus in the edit, so the focused look stays and typing
    // can go on.
    clear_->setFocusPolicy(Qt::NoFocus);
    row->addWidget(glass_);
    row->addWidget(edit_, 1);
    row->addWidget(count_);
    row->addWidget(clear_);
    // One height, with or without text: the count and the clear button fit in the empty field's row.
    const int line = edit_->sizeHint().height();
    clear_->setFixedSize(line, line);
    count_->setFixedHeight(line);
    // An edit 20 high gives a field of 20 + 8 + 8 = 36.
    setFixedHeight(line + row->contentsMargins().top() + row->contentsMargins().bottom());
    // textEdited comes from user edits, not from setText, which is what keeps programmatic changes
    // silent.
    connect(edit_, &QLineEdit::textEdited, this, [this](const QString& text) {
        updateParts();
        if (onEdited_) onEdited_(text);
    });
    // QLineEdit::clear does not emit textEdited, so the refresh and the report are made by hand
    // here.
    connect(clear_, &QToolButton::clicked, this, [this] {
        edit_->clear();
        updateParts();
        if (onEdited_) onEdited_(QString());
    });
    setResultCount(std::nullopt);
    updateParts();
}

void SearchField::setText(const QString& text) {
    // Setting equal text again would move the cursor to the end and drop the selection and the
    // undo history.
    if (edit_->text() != text) edit_->setText(text);
    updateParts();
}

QString SearchField::text() const { return edit_->text(); }
double SearchField::focusAmount() const { return focus_->value(); }
// Opacity runs from 0.05 at rest to 0.08 in full focus; halfway it is 0.065.
QColor SearchField::fill() const { return CustomizeTheme::withOpacity(CustomizeTheme::primary(palette()), 0.05 + 0.03 * focus_->value()); }
void SearchField::setPrompt(const QString& prompt) { edit_->setPlaceholderText(prompt); }

void SearchField::setResultCount(std::optional<int> count) {
    // The count fades in and out, and a new number fades in over the old, with the hover ease.
    const QString number = count ? QString::number(*count) : QString();
    // isHidden reads the label's own flag, so it holds even while the window is not on screen.
    const bool shown = !count_->isHidden();
    // Must run before the lines below hide the label or replace its number, as it fades out what
    // the label shows now.
    if (shown && (!count || number != count_->text())) FadingSnapshot::fadeOut(count_, StyleMotion::Kind::hover);
    count_->setVisible(count.has_value());
    // The hidden label keeps its old number; the next count still fades in, because shown is then
    // false.
    if (!count) return;
    if (!shown || number != count_->text()) fadeIn(count_, StyleMotion::Kind::hover);
    count_->setText(number);
    count_->setAccessibleName(QStringLiteral("%1 results").arg(*count));
}

void SearchField::focusField() {
    edit_->setFocus(Qt::ShortcutFocusReason);
    // With the old query selected, the next key typed replaces it.
    edit_->selectAll();
}

void SearchField::updateParts() {
    clear_->setVisible(!edit_->text().isEmpty());
    const QPalette& pal = palette();
    clear_->setIcon(symbolIcon("xmark", CustomizeTheme::secondary(pal)));
    QPalette tinted = glass_->palette();
    tinted.setColor(QPalette::WindowText, CustomizeTheme::blend(CustomizeTheme::secondary(pal), pal.color(QPalette::Highlight), focus_->value()));
    glass_->setPalette(tinted);
    QPalette quiet = count_->palette();
    quiet.setColor(QPalette::WindowText, CustomizeTheme::tertiary(pal));
    count_->setPalette(quiet);
    update();
}

bool SearchField::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edit_ && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        focus_->animateTo(event->type() == QEvent::FocusIn ? 1 : 0, StyleMotion::Kind::hover);
    // The focus event is watched, not consumed: the edit still needs it to show its cursor.
    return QWidget::eventFilter(watched, event);
}

void SearchField::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double focused = focus_->value();
    const QPalette& pal = palette();
    const QRectF area = QRectF(rect());
    p.setPen(Qt::NoPen);
    p.setBrush(fill());
    p.drawRoundedRect(area, 9, 9);
    if (focused > 0) {
        p.setPen(QPen(CustomizeTheme::withOpacity(pal.color(QPalette::Highlight), 0.7 * focused), 1.5));
        p.setBrush(Qt::NoBrush);
        // A 1.5 pen straddles its path, so an inset of 0.75 keeps the border inside the fill, and
        // the radius shrinks to 9 - 0.75 = 8.25.
        p.drawRoundedRect(area.adjusted(0.75, 0.75, -0.75, -0.75), 8.25, 8.25);
    }
}

} // namespace tovrel
