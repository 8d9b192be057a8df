#include "Views/Library/SearchField.h"

#include "Views/Customize/CustomizeTheme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QToolButton>

namespace tovrel {

SearchField::SearchField(std::function<void(const QString&)> onEdited, QWidget* parent)
    : QWidget(parent), onEdited_(std::move(onEdited)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(11, 8, 11, 8);
    row->setSpacing(7);
    glass_ = new QLabel(QStringLiteral("\u2315"));
    glass_->setTextFormat(Qt::PlainText);
    edit_ = new QLineEdit;
    edit_->setFrame(false);
    edit_->setAttribute(Qt::WA_MacShowFocusRect, false);
    edit_->setStyleSheet("background: transparent;");
    edit_->installEventFilter(this);
    count_ = new QLabel;
    count_->setTextFormat(Qt::PlainText);
    clear_ = new QToolButton;
    clear_->setText(QStringLiteral("\u2715"));
    clear_->setAutoRaise(true);
    clear_->setAccessibleName("Clear search");
    clear_->setFocusPolicy(Qt::NoFocus);
    row->addWidget(glass_);
    row->addWidget(edit_, 1);
    row->addWidget(count_);
    row->addWidget(clear_);
    connect(edit_, &QLineEdit::textEdited, this, [this](const QString& text) {
        updateParts();
        if (onEdited_) onEdited_(text);
    });
    connect(clear_, &QToolButton::clicked, this, [this] {
        edit_->clear();
        updateParts();
        if (onEdited_) onEdited_(QString());
    });
    setResultCount(std::nullopt);
    updateParts();
}

void SearchField::setText(const QString& text) {
    if (edit_->text() != text) edit_->setText(text);
    updateParts();
}

QString SearchField::text() const { return edit_->text(); }
void SearchField::setPrompt(const QString& prompt) { edit_->setPlaceholderText(prompt); }

void SearchField::setResultCount(std::optional<int> count) {
    count_->setVisible(count.has_value());
    if (!count) return;
    count_->setText(QString::number(*count));
    count_->setAccessibleName(QStringLiteral("%1 results").arg(*count));
}

void SearchField::focusField() {
    edit_->setFocus(Qt::ShortcutFocusReason);
    edit_->selectAll();
}

void SearchField::updateParts() {
    clear_->setVisible(!edit_->text().isEmpty());
    const QPalette& pal = palette();
    QPalette tinted = glass_->palette();
    tinted.setColor(QPalette::WindowText, edit_->hasFocus() ? pal.color(QPalette::Highlight) : CustomizeTheme::secondary(pal));
    glass_->setPalette(tinted);
    QPalette quiet = count_->palette();
    quiet.setColor(QPalette::WindowText, CustomizeTheme::tertiary(pal));
    count_->setPalette(quiet);
    update();
}

bool SearchField::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edit_ && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) updateParts();
    return QWidget::eventFilter(watched, event);
}

void SearchField::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool focused = edit_->hasFocus();
    const QPalette& pal = palette();
    const QRectF area = QRectF(rect());
    p.setPen(Qt::NoPen);
    p.setBrush(CustomizeTheme::withOpacity(CustomizeTheme::primary(pal), focused ? 0.08 : 0.05));
    p.drawRoundedRect(area, 9, 9);
    if (focused) {
        p.setPen(QPen(CustomizeTheme::withOpacity(pal.color(QPalette::Highlight), 0.7), 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(area.adjusted(0.75, 0.75, -0.75, -0.75), 8.25, 8.25);
    }
}

} // namespace tovrel
