/*
 * Builds the welcome panel as a hero above two stacked pages, a name prompt and a greeting, and
 * moves the user from the first to the second. askingName_ holds which page is current;
 * submitting, showing and key handling follow it. A name goes from the field through trimmedName
 * to the onName callback, and the title changes and the greeting appears only when that returns
 * true. The greeting's buttons act through callbacks in inputs_.
 */
#include "Views/Customize/WelcomeCard.h"

#include "Models/AppSettings.h"
#include "Services/WelcomePresenter.h"
#include "Utilities/Graphemes.h"
#include "Views/Customize/AboutHero.h"
#include "Views/Customize/ButtonStyles.h"
#include "Views/Customize/CustomizeTheme.h"
#include "Views/Customize/ToneLabel.h"
#include "Views/Library/FadeTransition.h"

#include <QKeyEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace tovrel {

namespace {

using CustomizeTheme::TextStyle;

// Scales the given size by 0.75 before using it as a point size: 22 becomes 16.5 pt, which is 22
// pixels at 96 dpi. A tracking of 0 keeps the letter spacing of the base font.
QFont rounded(const QFont& base, double points, QFont::Weight weight, double tracking = 0) {
    QFont f = base;
    f.setPointSizeF(points * 0.75);
    f.setWeight(weight);
    if (tracking != 0) f.setLetterSpacing(QFont::AbsoluteSpacing, tracking);
    return f;
}

// The prompt gives way to the greeting with a light bounce.
constexpr DampedSpring kGreetingSpring{0.5, 0.85};

ToneLabel* centred(const QString& text, TextStyle style, ToneLabel::Tone tone = ToneLabel::Tone::primary) {
    auto* label = new ToneLabel(text, style, tone);
    label->setAlignment(Qt::AlignHCenter);
    label->setWordWrap(true);
    return label;
}

} // namespace

// --- NameField ---------------------------------------------------------------------------------

NameField::NameField(QWidget* parent) : QLineEdit(parent) {
    setPlaceholderText("Your name");
    setAccessibleName("Your name");
    setFrame(false);
    setFixedHeight(44);
    setTextMargins(14, 0, 14, 0);
    QFont f = font();
    f.setPointSizeF(15 * 0.75);
    setFont(f);
    // Connected here, ahead of any listener the owner adds, so cut runs first and later listeners
    // read a text already within the limit.
    connect(this, &QLineEdit::textChanged, this, &NameField::cut);
}

// With 40 characters present, typing one in the middle makes 41 and the last one falls off.
// setText emits textChanged again and re-enters here; that second call finds the text short enough
// and returns.
void NameField::cut() {
    const QByteArray utf8 = text().toUtf8();
    if (Graphemes::count(std::string_view(utf8.constData(), std::size_t(utf8.size()))) <= limit) return;
    const std::string kept = Graphemes::prefix(std::string_view(utf8.constData(), std::size_t(utf8.size())), limit);
    setText(QString::fromStdString(kept));
}

void NameField::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    update();
}

void NameField::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    update();
}

void NameField::keyPressEvent(QKeyEvent* event) {
    QLineEdit::keyPressEvent(event);
    // QLineEdit emits returnPressed but leaves the key event ignored, so it would travel on to the
    // card. By then submitName may have switched to the greeting, and the card would read the same
    // key press as Explore Library.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) event->accept();
}

void NameField::paintEvent(QPaintEvent* event) {
    {
        // This painter must be gone before QLineEdit::paintEvent opens its own on the same widget,
        // hence the inner block. The box comes first so that the text lands on top.
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const bool focused = hasFocus();
        const double width = focused ? 2 : 1;
        // A pen is centred on its path, so the box shrinks by half the pen width, 1 when focused
        // and 0.5 otherwise, to keep the line from being clipped at the widget's edge.
        const QRectF box = QRectF(rect()).adjusted(width / 2, width / 2, -width / 2, -width / 2);
        p.setBrush(palette().color(QPalette::Base));
        const QColor line = focused ? palette().color(QPalette::Highlight)
                                    : CustomizeTheme::withOpacity(CustomizeTheme::primary(palette()), 0.16);
        p.setPen(QPen(line, width));
        p.drawRoundedRect(box, 12, 12);
    }
    QLineEdit::paintEvent(event);
}

// --- WelcomeCard -------------------------------------------------------------------------------

WelcomeCard::WelcomeCard(Inputs inputs, const MonotonicClock& clock, DesktopSettings* desktop, QWidget* parent)
    : QWidget(parent), inputs_(std::move(inputs)), desktop_(desktop), askingName_(inputs_.asksName) {
    setObjectName("welcomeCard");
    setFixedWidth(360);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 26);
    column->setSpacing(0);

    hero_ = new AboutHero({.height = 250, .ropeStyle = inputs_.ropeStyle, .charmSize = 2.5, .playsEntrance = true},
                          inputs_.charm, clock, desktop);
    hero_->setToolTip(QString());
    hero_->setAccessibleDescription("Push the charm");
    hero_->setCursor(Qt::PointingHandCursor);
    hero_->installEventFilter(this);
    column->addWidget(hero_);

    stack_ = new QStackedWidget;
    // The order fixes the page numbers used elsewhere: 0 is the prompt, 1 the greeting. Both pages
    // are built even when no name is asked, so field_, continue_ and greetingTitle_ are set
    // whichever page shows first.
    stack_->addWidget(makePrompt());
    stack_->addWidget(makeGreeting());
    auto* padded = new QWidget;
    auto* paddedLayout = new QVBoxLayout(padded);
    paddedLayout->setContentsMargins(28, 0, 28, 0);
    paddedLayout->addWidget(stack_);
    column->addWidget(padded);
    stack_->setCurrentIndex(askingName_ ? 0 : 1);
}

QWidget* WelcomeCard::makePrompt() {
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 10, 0, 0);
    column->setSpacing(0);
    auto* question = centred("What should we call you?", TextStyle::title);
    question->setFont(rounded(font(), 22, QFont::DemiBold));
    column->addWidget(question);
    column->addSpacing(28);
    field_ = new NameField;
    field_->setMaximumWidth(304);
    column->addWidget(field_, 0, Qt::AlignHCenter);
    field_->setMinimumWidth(304);
    column->addSpacing(20);
    continue_ = new TovrelPrimaryButton("Continue", 44);
    continue_->setObjectName("continue");
    continue_->setMaximumWidth(304);
    continue_->setEnabled(false);
    column->addWidget(continue_);
    // Spaces alone keep the button disabled, but Return in the field still reaches submitName,
    // which therefore has to cope with an empty name.
    connect(field_, &QLineEdit::textChanged, this, [this] { continue_->setEnabled(!trimmedName().empty()); });
    connect(field_, &QLineEdit::returnPressed, this, &WelcomeCard::submitName);
    connect(continue_, &QAbstractButton::clicked, this, &WelcomeCard::submitName);
    column->addStretch(1);
    return page;
}

QWidget* WelcomeCard::makeGreeting() {
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 2, 0, 0);
    column->setSpacing(0);
    greetingTitle_ = centred(QString::fromStdString(WelcomeText::title(inputs_.knownName)), TextStyle::title);
    greetingTitle_->setObjectName("greetingTitle");
    greetingTitle_->setFont(rounded(font(), 25, QFont::DemiBold, -0.3));
    column->addWidget(greetingTitle_);
    column->addSpacing(7);
    column->addWidget(centred("A little delight, every time you look up.", TextStyle::callout, ToneLabel::Tone::secondary));
    column->addSpacing(4);
    column->addWidget(centred("Choose your charm. Make every detail yours.", TextStyle::callout, ToneLabel::Tone::secondary));
    column->addSpacing(26);

    auto* explore = new TovrelPrimaryButton("Explore Library", 44);
    explore->setObjectName("exploreLibrary");
    connect(explore, &QAbstractButton::clicked, this, [this] { if (inputs_.onExplore) inputs_.onExplore(); });
    column->addWidget(explore);
    if (inputs_.onSupport) {
        column->addSpacing(10);
        auto* support = new TovrelSecondaryButton(QString::fromUtf8("\u2764\uFE0F Support Tovrel Development"), 44);
        support->setObjectName("support");
        connect(support, &QAbstractButton::clicked, this, [this] { inputs_.onSupport(this); });
        column->addWidget(support);
    }
    column->addSpacing(12);
    auto* start = new QPushButton("Start Using Tovrel");
    start->setObjectName("startUsing");
    start->setFlat(true);
    start->setCursor(Qt::PointingHandCursor);
    start->setToolTip("Leave the charm where it is");
    start->setFont(CustomizeTheme::font(TextStyle::callout, font()));
    start->setStyleSheet("QPushButton { border: none; background: transparent; }");
    QPalette tone = start->palette();
    tone.setColor(QPalette::ButtonText, CustomizeTheme::secondary(palette()));
    start->setPalette(tone);
    connect(start, &QAbstractButton::clicked, this, [this] { if (inputs_.onDismiss) inputs_.onDismiss(); });
    column->addWidget(start, 0, Qt::AlignHCenter);
    column->addSpacing(4);
    column->addWidget(centred("Tovrel lives in the system tray. Open Tovrel again anytime to return to your Library.",
                              TextStyle::caption2, ToneLabel::Tone::tertiary));
    return page;
}

bool WelcomeCard::isAskingName() const { return askingName_; }

QAbstractButton* WelcomeCard::continueButton() const { return continue_; }

std::string WelcomeCard::trimmedName() const {
    const QByteArray utf8 = field_->text().toUtf8();
    return std::string(AppSettings::trimmed(std::string_view(utf8.constData(), std::size_t(utf8.size()))));
}

// Does nothing once the greeting is up. A missing onName or a false result leaves the prompt as it
// was, so the user can try again; an accepted empty name falls back to knownName for the title.
void WelcomeCard::submitName() {
    if (!askingName_) return;
    const std::string name = trimmedName();
    if (!inputs_.onName || !inputs_.onName(name)) return;
    greetingTitle_->setText(QString::fromStdString(WelcomeText::title(name.empty() ? inputs_.knownName : name)));
    showGreeting();
}

void WelcomeCard::showGreeting() {
    askingName_ = false;
    const bool animated = isVisible() && !(desktop_ && desktop_->reducesMotion());
    // The fade-out has to take the prompt while it is still the current page; after the index
    // changes, currentWidget is the greeting, which is what riseIn needs. Without a desktop_,
    // motion counts as allowed.
    if (animated) FadingSnapshot::fadeOut(stack_->currentWidget(), kGreetingSpring, 0);
    stack_->setCurrentIndex(1);
    if (animated) riseIn(stack_->currentWidget(), kGreetingSpring, 0);
    // Takes the keyboard from the hidden field so that Return and Escape reach the card's
    // keyPressEvent.
    setFocus();
}

void WelcomeCard::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Every showing starts from what the panel was built with.
    askingName_ = inputs_.asksName && askingName_;
    // Once submitName has succeeded, askingName_ stays false, so a panel shown again opens on the
    // greeting, with focus on the card for its shortcuts.
    stack_->setCurrentIndex(askingName_ ? 0 : 1);
    if (askingName_) field_->setFocus();
    else setFocus();
}

void WelcomeCard::keyPressEvent(QKeyEvent* event) {
    if (!askingName_) {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            if (inputs_.onExplore) inputs_.onExplore();
            return;
        }
        if (event->key() == Qt::Key_Escape) {
            if (inputs_.onDismiss) inputs_.onDismiss();
            return;
        }
    }
    QWidget::keyPressEvent(event);
}

bool WelcomeCard::eventFilter(QObject* watched, QEvent* event) {
    // Each release raises the nudge by one, so the hero gets a new value every time. The release
    // is consumed even under reduced motion, so the hero's own handler does not see it.
    if (watched == hero_ && event->type() == QEvent::MouseButtonRelease) {
        if (!(desktop_ && desktop_->reducesMotion())) hero_->setNudge(hero_->nudge() + 1);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void WelcomeCard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The wash fades out at half height: in a card 600 high it ends at 300, and the gradient's
    // default pad spread leaves everything below at opacity 0. The window colour goes down first
    // because the wash is translucent.
    QLinearGradient wash(0, 0, 0, height() / 2.0);
    QColor accent = palette().color(QPalette::Highlight);
    wash.setColorAt(0, CustomizeTheme::withOpacity(accent, 0.13));
    wash.setColorAt(1, CustomizeTheme::withOpacity(accent, 0));
    p.fillRect(rect(), palette().color(QPalette::Window));
    p.fillRect(rect(), wash);
}

} // namespace tovrel
