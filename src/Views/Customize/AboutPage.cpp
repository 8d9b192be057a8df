/*
 * Builds the scrolling about page and keeps it in step with the settings view model. The
 * constructor lays everything out once; after that refresh() copies counts, charm and last check
 * date into the existing widgets on each change signal. Clicking the charm and asking for a secret
 * both raise nudge_, the counter that makes the hero swing. The callbacks in parts_ decide during
 * construction whether the release notes, support and installation parts appear.
 */
#include "Views/Customize/AboutPage.h"

#include "Models/RopeStyle.h"
#include "Services/Analytics/TovrelAnalytics.h"
#include "Views/Customize/AboutHero.h"
#include "Views/Customize/AboutSecrets.h"
#include "Views/Customize/AboutStatistics.h"
#include "Views/Customize/AboutSupportButton.h"
#include "Views/Customize/CreatorCard.h"
#include "Views/Customize/CustomizeTheme.h"
#include "Views/Customize/ToneLabel.h"
#include "Views/Library/FadeTransition.h"
#include "Views/Settings/SettingsViewModel.h"

#include <QDateTime>
#include <QEvent>
#include <QHBoxLayout>
#include <QLocale>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace tovrel {

namespace {

using CustomizeTheme::TextStyle;
using Tone = ToneLabel::Tone;

QString text(const std::string& s) { return QString::fromStdString(s); }

// A new trivia line comes in without a bounce, the old one sinking away as it rises.
constexpr DampedSpring kFactSpring{0.28, 1};
constexpr double kFactDrift = 4;

// The button has no parent yet; the layout it is added to gives it one. Only the tertiary tone has
// its own colour here: every other tone, primary included, gets the palette's highlight colour.
QPushButton* linkButton(const QString& title, TextStyle style, Tone tone, bool underlined) {
    auto* button = new QPushButton(title);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    QFont f = CustomizeTheme::font(style, button->font());
    f.setUnderline(underlined);
    button->setFont(f);
    // The sheet names no text colour, leaving that to the palette's ButtonText set below.
    button->setStyleSheet("QPushButton { border: none; background: transparent; padding: 0; text-align: left; }");
    QPalette p = button->palette();
    p.setColor(QPalette::ButtonText, tone == Tone::tertiary ? CustomizeTheme::tertiary(p) : p.color(QPalette::Highlight));
    button->setPalette(p);
    return button;
}

// The values are matched by position, so their order must follow the fields of Counts.
AboutStatistics::Counts counts(const SettingsViewModel& model) {
    return {model.launchCount(), model.charmsHung(), model.swingsSurvived(), model.secretsFound()};
}

} // namespace

AboutPage::AboutPage(SettingsViewModel& viewModel, const MonotonicClock& clock, DesktopSettings* desktop,
                     AboutPageParts parts, QWidget* parent)
    : QScrollArea(parent), viewModel_(viewModel), clock_(clock), desktop_(desktop), parts_(std::move(parts)) {
    setObjectName("aboutPage");
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* canvas = new QWidget;
    canvas->setAutoFillBackground(false);
    auto* outer = new QHBoxLayout(canvas);
    outer->setContentsMargins(28, 22, 28, 22);
    auto* page = new QWidget;
    page->setMaximumWidth(640);
    outer->addWidget(page);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(18);
    // This stretch and the one at the end share spare height equally, so a page shorter than the
    // window sits in the middle.
    column->addStretch(1);
    // makeHeader() already calls refresh(), at a time when statistics_ and secrets_ have not been
    // created; this is why refresh() tests each pointer.
    column->addWidget(makeHeader());

    statistics_ = new AboutStatistics(counts(viewModel_));
    // Passed as a function rather than a value, so a system setting changed while the page is open
    // is picked up at the next question.
    statistics_->setReducesMotion([this] { return reducesMotion(); });
    column->addWidget(statistics_);

    auto* cards = new QHBoxLayout;
    cards->setSpacing(16);
    // The callback records the find and hands back the new total.
    secrets_ = new AboutSecrets(viewModel_.secretsFound(), [this] { return askForSecret(); });
    secrets_->setReducesMotion([this] { return reducesMotion(); });
    cards->addWidget(secrets_, 1, Qt::AlignTop);
    cards->addWidget(new CreatorCard(text(viewModel_.versionDescription())), 1, Qt::AlignTop);
    column->addLayout(cards);

    auto* footer = new QVBoxLayout;
    footer->setSpacing(2);
    footer->setContentsMargins(0, 2, 0, 0);
    for (const QString& line : {text(viewModel_.copyright()), text(viewModel_.versionDescription())}) {
        auto* label = new ToneLabel(line, TextStyle::caption2, Tone::tertiary);
        label->setAlignment(Qt::AlignHCenter);
        footer->addWidget(label);
    }
    column->addLayout(footer);
    // Both the callback and the panel it returns may be missing; the page then ends with the
    // footer.
    if (parts_.installationPanel)
        if (QWidget* panel = parts_.installationPanel()) column->addWidget(panel);
    column->addStretch(1);
    // The scroll area takes ownership of the canvas and, through it, of the widgets laid out
    // above. The layout is in place before this call, as QScrollArea requires for the contents to
    // show.
    setWidget(canvas);
    // Subscribed last, so a change cannot reach a half-built page.
    changes_ = viewModel_.changed().subscribe([this] { refresh(); });
}

AboutPage::~AboutPage() = default;

// Creates hero_, lastChecked_ and fact_, then fills them through refresh(). parts_ must be set by
// now. The returned widget has no parent until the caller adds it to a layout.
QWidget* AboutPage::makeHeader() {
    auto* header = new QWidget;
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(20);
    hero_ = new AboutHero({.height = 152, .ropeStyle = RopeStyle::thread, .charmSize = 1.9, .playsEntrance = false},
                          viewModel_.previewCharm(), clock_, desktop_);
    hero_->setFixedWidth(158);
    hero_->setCursor(Qt::PointingHandCursor);
    hero_->setAccessibleDescription("Push the charm, and hear something about it");
    // The hero is a plain widget without a clicked signal; its clicks are picked up in
    // eventFilter().
    hero_->installEventFilter(this);
    row->addWidget(hero_, 0, Qt::AlignVCenter);

    auto* column = new QVBoxLayout;
    column->setSpacing(4);
    auto* title = new ToneLabel("Tovrel", TextStyle::title);
    QFont tf = title->font();
    tf.setPointSizeF(30 * 0.75);
    tf.setWeight(QFont::DemiBold);
    tf.setLetterSpacing(QFont::AbsoluteSpacing, -0.4);
    title->setFont(tf);
    column->addWidget(title);
    column->addWidget(new ToneLabel("A tiny piece of motion for your desktop.", TextStyle::callout, Tone::secondary));
    column->addWidget(new ToneLabel("Open Tovrel again anytime to return to your Library.", TextStyle::caption, Tone::secondary));

    auto* version = new QHBoxLayout;
    version->setSpacing(4);
    version->setContentsMargins(0, 1, 0, 0);
    version->addWidget(new ToneLabel(text(viewModel_.versionDescription()), TextStyle::caption, Tone::tertiary));
    if (parts_.showReleaseNotes) {
        auto* notes = linkButton(QString::fromUtf8("\u00B7  Release Notes"), TextStyle::caption, Tone::tertiary, true);
        notes->setObjectName("releaseNotes");
        notes->setToolTip("View Release Notes");
        connect(notes, &QAbstractButton::clicked, this, [this] { parts_.showReleaseNotes(this); });
        version->addWidget(notes);
    }
    version->addStretch(1);
    column->addLayout(version);

    auto* updates = new QHBoxLayout;
    updates->setSpacing(6);
    updates->setContentsMargins(0, 2, 0, 0);
    // Starts empty; refresh() writes the date or hides the label when there has been no check.
    lastChecked_ = new ToneLabel(QString(), TextStyle::caption2, Tone::tertiary);
    updates->addWidget(lastChecked_);
    auto* check = linkButton(QString::fromUtf8("Check for Updates\u2026"), TextStyle::caption2, Tone::primary, false);
    check->setObjectName("checkForUpdates");
    connect(check, &QAbstractButton::clicked, this, [this] { viewModel_.checkForUpdates(); });
    updates->addWidget(check);
    auto* welcome = linkButton("Show Welcome Again", TextStyle::caption2, Tone::primary, false);
    welcome->setObjectName("showWelcome");
    connect(welcome, &QAbstractButton::clicked, this, [this] {
        // The first call fetches the callback to see whether one is set; the second fetches it
        // again and runs it.
        if (viewModel_.showWelcome()) viewModel_.showWelcome()();
    });
    updates->addWidget(welcome);
    updates->addStretch(1);
    column->addLayout(updates);

    if (parts_.showSupport) {
        column->addSpacing(8);
        auto* support = new AboutSupportButton(reducesMotion());
        connect(support, &QAbstractButton::clicked, this, [this] {
            TovrelAnalytics::log(AnalyticsEvent::supportClicked(AnalyticsEvent::SupportSurface::about));
            parts_.showSupport(this);
        });
        column->addWidget(support);
    }

    fact_ = new ToneLabel(QString(), TextStyle::subheadline, Tone::secondary);
    fact_->setObjectName("charmFact");
    fact_->setWordWrap(true);
    fact_->setMinimumHeight(34);
    fact_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    fact_->setContentsMargins(0, 4, 0, 0);
    // Hidden until the first push; push() takes the hidden state to mean that no line is shown.
    fact_->hide();
    column->addWidget(fact_);
    row->addLayout(column, 1);
    refresh();
    return header;
}

bool AboutPage::reducesMotion() const { return desktop_ && desktop_->reducesMotion(); }

// Swings the charm and swaps the line of trivia. Under reduced motion the counter stays put and
// the line changes at once, without a fade.
void AboutPage::push() {
    if (!reducesMotion()) hero_->setNudge(++nudge_);
    const auto fact = viewModel_.currentCharmFact();
    const QString line = fact ? text(*fact) : QString();
    // isHidden() looks at the label's own state. isVisible() would also be false while the page
    // itself is off screen, and the line would be taken for absent.
    const bool shown = !fact_->isHidden();
    // The line is known by its text: the same text stays in place.
    if (shown && fact && line == fact_->text()) return;
    const bool animated = !reducesMotion() && isVisible();
    // Must come before setText(), while the label still holds the old line that is to fade away.
    if (shown && animated) FadingSnapshot::fadeOut(fact_, kFactSpring, kFactDrift);
    // Without a fact the label is hidden and emptied, so the next fact comes in as a first line,
    // with nothing to fade out.
    fact_->setVisible(fact.has_value());
    fact_->setText(line);
    fact_->setAccessibleName(line);
    if (fact && animated) riseIn(fact_, kFactSpring, kFactDrift);
}

// The total is read back from the model after recording, not worked out here, so the secrets panel
// shows the same number as refresh().
std::int64_t AboutPage::askForSecret() {
    if (!reducesMotion()) hero_->setNudge(++nudge_);
    viewModel_.recordSecretFound();
    return viewModel_.secretsFound();
}

// May run at any stage of building and as often as the model changes. Passing the same charm again
// is harmless, since the hero ignores one with an equal id and its rope keeps moving undisturbed.
void AboutPage::refresh() {
    if (statistics_) statistics_->setCounts(counts(viewModel_));
    if (secrets_) secrets_->setSecretsFound(viewModel_.secretsFound());
    if (hero_) hero_->setCharm(viewModel_.previewCharm());
    if (lastChecked_) {
        const auto date = viewModel_.lastUpdateCheckDate();
        lastChecked_->setVisible(date.has_value());
        if (date) {
            // Fractions of a second are dropped; QDateTime turns the count into local time, shown
            // in the short format of the user's locale.
            const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(date->time_since_epoch()).count();
            const QDateTime local = QDateTime::fromSecsSinceEpoch(seconds);
            lastChecked_->setText(QStringLiteral("Last checked: ") + QLocale().toString(local, QLocale::ShortFormat));
        }
    }
}

bool AboutPage::eventFilter(QObject* watched, QEvent* event) {
    // The button is not checked, so a release of any mouse button pushes the charm. Returning true
    // keeps the event from the hero.
    if (watched == hero_ && event->type() == QEvent::MouseButtonRelease) {
        push();
        return true;
    }
    // The base class has to see the rest: QScrollArea filters the events of its own content widget
    // to follow its size.
    return QScrollArea::eventFilter(watched, event);
}

} // namespace tovrel
