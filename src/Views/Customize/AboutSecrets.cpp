/*
 * Runs the secrets card: a press has the owner record one more find, passes the returned count to
 * the vault and shows what the vault gives back. The same count drives the progress line, which is
 * hidden while the vault has no line for it. The secret's widget is rebuilt only when the result
 * differs from the last one. Changes are animated while the card is visible and motion is not
 * reduced. The count is not stored here, so the owner can update the line through setSecretsFound
 * without revealing anything.
 */
#include "Views/Customize/AboutSecrets.h"

#include "Views/Customize/CustomizeTheme.h"
#include "Views/Customize/SharedStyles.h"
#include "Views/Customize/ToneLabel.h"
#include "Views/Library/FadeTransition.h"

#include <QPainter>
#include <QVBoxLayout>

namespace tovrel {

namespace {
using CustomizeTheme::TextStyle;
QString text(const std::string& s) { return QString::fromStdString(s); }
// A new secret comes in without a bounce; the old one sinks away as the new one rises.
constexpr DampedSpring kRevealSpring{0.3, 1};
constexpr double kDrift = 6;
} // namespace

AboutSecrets::AboutSecrets(std::int64_t secretsFound, std::function<std::int64_t()> ask, QWidget* parent)
    : QWidget(parent), ask_(std::move(ask)) {
    setObjectName("aboutSecrets");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(8);
    column->addWidget(new BandLabel("Secrets"));
    button_ = new SoftButton("Tell me a secret", QIcon());
    button_->setObjectName("tellSecret");
    button_->setAccessibleName("Tell me a secret");
    button_->setAccessibleDescription("Reveals one of the app's secrets, and pushes the rope");
    QFont f = CustomizeTheme::font(TextStyle::callout, font(), QFont::Medium);
    button_->setFont(f);
    button_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(button_, &QAbstractButton::clicked, this, &AboutSecrets::press);
    column->addWidget(button_);
    progress_ = new ToneLabel(QString(), TextStyle::caption2, ToneLabel::Tone::tertiary);
    progress_->setObjectName("secretProgress");
    progress_->setWordWrap(true);
    column->addWidget(progress_);
    stage_ = new QWidget;
    stage_->setObjectName("secretStage");
    // The stage keeps this height while empty, so a short secret appears without making the card
    // taller.
    stage_->setMinimumHeight(58);
    stage_->setAccessibleName("No secret revealed yet");
    stageLayout_ = new QVBoxLayout(stage_);
    stageLayout_->setContentsMargins(0, 0, 0, 0);
    stageLayout_->setSpacing(0);
    // This stretch stays last: showSecret inserts the secret at index 0, above it.
    stageLayout_->addStretch(1);
    column->addWidget(stage_);
    column->addStretch(1);
    // Comes after progress_ exists. The card is not visible yet, so the first line appears without
    // a fade.
    setSecretsFound(secretsFound);
}

QString AboutSecrets::description(const Secret& secret) {
    QStringList parts;
    if (secret.title) parts << text(*secret.title);
    parts << text(secret.message);
    if (secret.attribution) parts << text(*secret.attribution);
    return parts.join(QStringLiteral(". "));
}

// With no callback set, motion counts as allowed. The flag is read again on every call, so a
// changed setting counts from the next reveal.
bool AboutSecrets::animates() const { return isVisible() && !(reducesMotion_ && reducesMotion_()); }

void AboutSecrets::setSecretsFound(std::int64_t count) {
    const auto line = SecretVault::progressLine(count);
    // isHidden tells the label's own state, which isVisible would not do while the page is off
    // screen.
    const bool was = !progress_->isHidden();
    // The line fades in and out with the secret as it comes and goes; a new count in it changes at once.
    if (was && !line && animates()) FadingSnapshot::fadeOut(progress_, kRevealSpring, 0);
    progress_->setVisible(line.has_value());
    progress_->setText(line ? text(*line) : QString());
    if (!was && line && animates()) riseIn(progress_, kRevealSpring, 0);
}

// Without an ask_ callback the count is 1 on every press. The old secret is copied first because
// reveal's result overwrites revealed_, and the comparison needs both.
void AboutSecrets::press() {
    const std::int64_t count = ask_ ? ask_() : 1;
    const std::optional<Secret> before = revealed_;
    revealed_ = vault_.reveal(count);
    setSecretsFound(count);
    if (revealed_ != before) showSecret(animates());
}

void AboutSecrets::showSecret(bool animated) {
    if (shown_) {
        // Must start while the old lines are still in place, before they leave the layout.
        if (animated) FadingSnapshot::fadeOut(shown_, kRevealSpring, kDrift);
        stageLayout_->removeWidget(shown_);
        shown_->deleteLater();
        shown_ = nullptr;
    }
    if (!revealed_) return;
    const Secret& secret = *revealed_;
    shown_ = new QWidget(stage_);
    shown_->setObjectName("secretLines");
    auto* lines = new QVBoxLayout(shown_);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(3);
    if (secret.title) {
        // The fixed tone goes with the highlight colour set below for a rarity other than common;
        // a common title keeps the primary tone.
        auto* title = new ToneLabel(text(*secret.title), TextStyle::caption,
                                    secret.rarity == Secret::Rarity::common ? ToneLabel::Tone::primary : ToneLabel::Tone::fixed);
        title->setObjectName("secretTitle");
        title->setFont(CustomizeTheme::font(TextStyle::caption, font(), QFont::DemiBold));
        if (secret.rarity != Secret::Rarity::common) title->setFixedColor(palette().color(QPalette::Highlight));
        lines->addWidget(title);
    }
    auto* message = new ToneLabel(text(secret.message), TextStyle::caption,
                                  secret.title ? ToneLabel::Tone::secondary : ToneLabel::Tone::primary);
    message->setObjectName("secretMessage");
    message->setWordWrap(true);
    // Block elements line up in columns only if all characters are equally wide, hence the
    // monospaced font.
    if (containsBlockElement(secret.message)) {
        QFont mono = message->font();
        mono.setFamily(QStringLiteral("monospace"));
        mono.setStyleHint(QFont::Monospace);
        message->setFont(mono);
    }
    lines->addWidget(message);
    if (secret.attribution) {
        auto* attribution = new ToneLabel(text(*secret.attribution), TextStyle::caption2, ToneLabel::Tone::tertiary);
        attribution->setObjectName("secretAttribution");
        lines->addWidget(attribution);
    }
    stageLayout_->insertWidget(0, shown_);
    stage_->setAccessibleName(description(secret));
    if (animated) {
        // A layout shows an added child only later, from the event loop; the rise needs it visible
        // now.
        shown_->show();
        riseIn(shown_, kRevealSpring, kDrift);
    }
}

void AboutSecrets::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(CustomizeTheme::withOpacity(CustomizeTheme::primary(palette()), 0.07), 1));
    p.setBrush(CustomizeTheme::withOpacity(CustomizeTheme::quaternary(palette()), 0.30));
    p.drawRoundedRect(box, 14, 14);
}

} // namespace tovrel
