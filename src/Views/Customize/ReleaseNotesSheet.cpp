/*
 * Shows the release highlights in a fixed-size sheet, with a bar and close button above a
 * scrolling column of notes and an optional support section. The rows come from
 * ReleaseHighlights::items. The close button and Escape both go to dismiss(), which either calls
 * the owner's onClose or ends the surrounding window itself. present() is the ready-made host: it
 * wraps a sheet without onClose in a window-modal dialog that deletes itself when closed.
 */
#include "Views/Customize/ReleaseNotesSheet.h"

#include "Services/Updates/ReleaseHighlights.h"
#include "Views/Customize/ButtonStyles.h"
#include "Views/Customize/Hairline.h"
#include "Views/Customize/SupportSheet.h"
#include "Views/Customize/SymbolIcon.h"
#include "Views/Customize/ToneLabel.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

namespace tovrel {

namespace {

using CustomizeTheme::TextStyle;

ToneLabel* text(const QString& content, TextStyle style, ToneLabel::Tone tone = ToneLabel::Tone::primary) {
    auto* label = new ToneLabel(content, style, tone);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

// Builds one row: the symbol on the left, the title and text stacked on the right. The row has no
// parent yet; the layout it is added to gives it one. The symbol box is 28 wide and the gap 14, so
// the words start 42 units in and line up from row to row.
QWidget* noteItem(const ReleaseHighlights::Item& item, const QColor& accent) {
    auto* row = new QWidget;
    row->setObjectName("releaseNote");
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(14);
    auto* symbol = new QLabel;
    symbol->setFixedSize(28, 28);
    symbol->setAlignment(Qt::AlignCenter);
    symbol->setPixmap(symbolIcon(item.symbol, accent).pixmap(20, 20));
    layout->addWidget(symbol, 0, Qt::AlignTop);
    auto* words = new QVBoxLayout;
    words->setSpacing(4);
    ToneLabel* title = text(QString::fromUtf8(item.title), TextStyle::callout);
    // Starts from the label's own font, so only the weight differs from the callout style used for
    // ordinary text.
    title->setFont(CustomizeTheme::font(TextStyle::callout, title->font(), QFont::DemiBold));
    title->setObjectName("releaseNoteTitle");
    words->addWidget(title);
    ToneLabel* body = text(QString::fromUtf8(item.text), TextStyle::caption, ToneLabel::Tone::secondary);
    body->setObjectName("releaseNoteText");
    words->addWidget(body);
    layout->addLayout(words, 1);
    return row;
}

} // namespace

// Both callbacks may be empty. Without `onClose` the sheet closes its own window; without
// `onSupport` the closing section is not built.
ReleaseNotesSheet::ReleaseNotesSheet(std::function<void()> onClose, std::function<void(QWidget*)> onSupport,
                                     QWidget* parent)
    : QWidget(parent), onClose_(std::move(onClose)) {
    setObjectName("releaseNotesSheet");
    setFixedSize(width, height);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(26, 18, 26, 12);
    bar->addWidget(text("What's New", TextStyle::headline));
    bar->addStretch(1);
    auto* close = new QToolButton;
    close->setObjectName("closeReleaseNotes");
    close->setAutoRaise(true);
    close->setIcon(symbolIcon("xmark.circle.fill", CustomizeTheme::tertiary(palette())));
    close->setIconSize(QSize(19, 19));
    close->setToolTip("Close (Esc)");
    close->setAccessibleName("Close");
    close->setCursor(Qt::PointingHandCursor);
    connect(close, &QAbstractButton::clicked, this, &ReleaseNotesSheet::dismiss);
    close_ = close;
    bar->addWidget(close);
    outer->addLayout(bar);
    // The shortcut takes Escape before it reaches a surrounding QDialog, whose built-in handling
    // would reject the dialog and skip onClose_. The window context makes it work whichever child
    // has the focus.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, this, &ReleaseNotesSheet::dismiss);

    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->viewport()->setAutoFillBackground(false);
    auto* content = new QWidget;
    content->setAutoFillBackground(false);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(26, 16, 26, 16);
    column->setSpacing(26);

    auto* intro = new QVBoxLayout;
    intro->setSpacing(6);
    ToneLabel* heading = text(QStringLiteral("What's new in Tovrel %1").arg(QString::fromUtf8(ReleaseHighlights::featureVersion)),
                              TextStyle::title);
    QFont headingFont = heading->font();
    // Overrides the size that came with the title style; the rest of that font is kept apart from
    // the weight set next.
    headingFont.setPixelSize(26);
    headingFont.setWeight(QFont::Bold);
    heading->setFont(headingFont);
    heading->setObjectName("releaseNotesHeading");
    intro->addWidget(heading);
    intro->addWidget(text("Tovrel updated itself. Here's what's new.", TextStyle::body, ToneLabel::Tone::secondary));
    column->addLayout(intro);

    auto* highlights = new QVBoxLayout;
    highlights->setSpacing(16);
    const QColor accent = palette().color(QPalette::Highlight);
    for (const auto& item : ReleaseHighlights::items) highlights->addWidget(noteItem(item, accent));
    column->addLayout(highlights);

    // The hairline, appeal and button come as a unit, so nothing asks for support when there is no
    // action behind it. support_ is assigned only inside this branch.
    if (onSupport) {
        auto* closing = new QVBoxLayout;
        closing->setContentsMargins(0, 16, 0, 0);
        closing->setSpacing(10);
        closing->addWidget(new Hairline(Qt::Horizontal));
        closing->addSpacing(8);
        ToneLabel* ask = text("Enjoying Tovrel?", TextStyle::headline);
        ask->setAlignment(Qt::AlignHCenter);
        closing->addWidget(ask);
        closing->addWidget(new SupportMessage(15, false));
        closing->addSpacing(6);
        auto* support = new TovrelPrimaryButton(QString::fromUtf8("\u2764\uFE0F Support Tovrel Development"), 44);
        support->setObjectName("support");
        support->setMaximumWidth(300);
        support_ = support;
        // The function is copied into the lambda, since the constructor's parameter is gone by the
        // time of a click. The sheet passes itself as the opener, which lets the handler place its
        // own window relative to this one.
        connect(support, &QAbstractButton::clicked, this, [this, onSupport] { onSupport(this); });
        closing->addWidget(support, 0, Qt::AlignHCenter);
        column->addLayout(closing);
    }
    column->addStretch(1);
    scroll->setWidget(content);
    outer->addWidget(scroll, 1);
}

void ReleaseNotesSheet::dismiss() {
    // A given onClose_ takes over completely: the window is left alone, and closing it is up to
    // the callback.
    if (onClose_) {
        onClose_();
        return;
    }
    // reject() ends a dialog with the Rejected result; any other top-level window just gets a
    // close request.
    if (auto* dialog = qobject_cast<QDialog*>(window())) dialog->reject();
    else window()->close();
}

QWidget* ReleaseNotesSheet::present(QWidget* opener, std::function<void(QWidget*)> onSupport) {
    // Parented to the opener's top-level window, which is also the window that the modality set
    // below blocks. A null opener gives a dialog without a parent.
    auto* dialog = new QDialog(opener ? opener->window() : nullptr, Qt::Dialog);
    dialog->setObjectName("releaseNotesDialog");
    dialog->setWindowTitle("What's New in Tovrel");
    dialog->setWindowRole(QStringLiteral("com.tovrel.window.release-notes"));
    dialog->setWindowModality(Qt::WindowModal);
    // The dialog deletes itself and the sheet inside it once closed, so a caller must not keep the
    // returned pointer past that, unless in a guarded form such as QPointer.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    // Ties the dialog to its layout's size hint, which is the sheet's fixed size, so the user
    // cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // The null onClose sends dismiss() to its fallback, which finds this dialog through window()
    // and rejects it.
    layout->addWidget(new ReleaseNotesSheet(nullptr, std::move(onSupport)));
    // open() returns at once instead of running a nested event loop as exec() does, so the caller
    // receives the dialog while it is showing.
    dialog->open();
    return dialog;
}

} // namespace tovrel
