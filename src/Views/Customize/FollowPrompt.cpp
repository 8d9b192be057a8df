/*
 * Builds a fixed-width prompt as one column: mark, title, optional creator, support and follow
 * parts, then Continue. What appears is settled once, in the constructor, by the support callback
 * and by what Creator returns. Follow, Continue and the Return key report through onAnswer_, and
 * the prompt does not close itself, so that is left to the receiver. Support gives no answer; it
 * only hands the prompt to its callback as the opener.
 */
#include "Views/Customize/FollowPrompt.h"

#include "Views/Customize/ButtonStyles.h"
#include "Views/Customize/Creator.h"
#include "Views/Customize/CreatorCard.h"
#include "Views/Customize/CustomizeTheme.h"
#include "Views/Customize/SupportSheet.h"
#include "Views/Customize/ToneLabel.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

namespace tovrel {

namespace {

using CustomizeTheme::TextStyle;

// The label is made without a parent; adding it to the prompt's layout gives it one, and with it
// an owner.
ToneLabel* centred(const QString& text, TextStyle style, ToneLabel::Tone tone = ToneLabel::Tone::primary) {
    auto* label = new ToneLabel(text, style, tone);
    label->setAlignment(Qt::AlignHCenter);
    return label;
}

} // namespace

// Draws a four-pointed star from four curves, each pulled towards the centre by its control point.
// With a radius of 10 the control points lie 2.8 out on both axes, so each side passes 3.9 from
// the centre on both axes, where a straight side would pass at 5.
QPainterPath CharmMark::sparkle(QPointF centre, double radius) {
    QPainterPath path;
    const double waist = radius * 0.28;
    path.moveTo(centre + QPointF(0, -radius));
    path.quadTo(centre + QPointF(waist, -waist), centre + QPointF(radius, 0));
    path.quadTo(centre + QPointF(waist, waist), centre + QPointF(0, radius));
    path.quadTo(centre + QPointF(-waist, waist), centre + QPointF(-radius, 0));
    path.quadTo(centre + QPointF(-waist, -waist), centre + QPointF(0, -radius));
    return path;
}

CharmMark::CharmMark(double points, QWidget* parent) : QWidget(parent) {
    // The square is 1.4 times the nominal size, cut to whole pixels: 24 gives 33.
    setFixedSize(int(points * 1.4), int(points * 1.4));
    setAccessibleName(QString());
}

void CharmMark::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(palette().color(QPalette::Highlight));
    // Centres and radii are fractions of the width, so the mark scales as a whole. They stay
    // inside the square: the right-hand tip of the upper star reaches 0.80 + 0.15 = 0.95.
    const double s = width();
    p.drawPath(sparkle({s * 0.42, s * 0.55}, s * 0.34));
    p.drawPath(sparkle({s * 0.80, s * 0.22}, s * 0.15));
    p.drawPath(sparkle({s * 0.82, s * 0.82}, s * 0.11));
}

FollowPrompt::FollowPrompt(std::function<void(FollowPromptAnswer)> onAnswer, std::function<void(QWidget* opener)> onSupport,
                           QWidget* parent)
    : QWidget(parent), onAnswer_(std::move(onAnswer)) {
    setObjectName("followPrompt");
    setFixedWidth(400);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(36, 36, 36, 28);
    column->setSpacing(0);
    column->addWidget(new CharmMark(24), 0, Qt::AlignHCenter);
    column->addSpacing(14);
    auto* title = centred("Enjoying Tovrel?", TextStyle::title);
    QFont titleFont = title->font();
    // A QFont holds either a point or a pixel size, so this replaces any pixel size the label had.
    // 26 × 0.75 is 19.5 points.
    titleFont.setPointSizeF(26 * 0.75);
    titleFont.setWeight(QFont::DemiBold);
    titleFont.setLetterSpacing(QFont::AbsoluteSpacing, -0.3);
    title->setFont(titleFont);
    column->addWidget(title);

    const QString handle = Creator::handle();
    // With no handle, the caption goes too, along with the spacing around it.
    if (!handle.isEmpty()) {
        column->addSpacing(14);
        auto* created = centred("CREATED BY", TextStyle::caption2, ToneLabel::Tone::tertiary);
        QFont f = created->font();
        f.setPointSizeF(10.5 * 0.75);
        f.setWeight(QFont::Medium);
        f.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
        created->setFont(f);
        column->addWidget(created);
        column->addSpacing(5);
        auto* name = centred(handle, TextStyle::headline);
        QFont n = name->font();
        n.setPointSizeF(16 * 0.75);
        n.setWeight(QFont::DemiBold);
        name->setFont(n);
        column->addWidget(name);
    }
    if (onSupport) {
        column->addSpacing(28);
        column->addWidget(new SupportMessage(17, true));
    }
    column->addSpacing(32);
    if (onSupport) {
        auto* support = new TovrelPrimaryButton(QString::fromUtf8("\u2764\uFE0F Support Tovrel Development"), 48);
        support->setObjectName("support");
        // The lambda keeps its own copy of onSupport, since the parameter is gone once the
        // constructor returns. onAnswer was moved into the member, so the handlers read it from
        // there.
        connect(support, &QAbstractButton::clicked, this, [this, onSupport] { onSupport(this); });
        column->addWidget(support);
        column->addSpacing(12);
    }
    if (Creator::profile()) {
        auto* follow = new TovrelSecondaryButton(QString::fromUtf8(CreatorCard::profileLabel), 44);
        follow->setObjectName("follow");
        connect(follow, &QAbstractButton::clicked, this, [this] {
            // The prompt goes first, then the browser opens.
            if (onAnswer_) onAnswer_(FollowPromptAnswer::followed);
            Creator::openProfile();
        });
        column->addWidget(follow);
        column->addSpacing(12);
    }
    // Adds to the 12 left under a button, so Continue sits 18 below the last one; with no buttons
    // it sits 38 below the text.
    column->addSpacing(6);
    auto* later = new QPushButton("Continue");
    later->setObjectName("continue");
    later->setFlat(true);
    later->setCursor(Qt::PointingHandCursor);
    later->setStyleSheet("QPushButton { border: none; background: transparent; }");
    QFont lf = later->font();
    lf.setPointSizeF(13 * 0.75);
    later->setFont(lf);
    // The quieter colour goes in through the button's own palette, because the style sheet above
    // sets no text colour.
    QPalette tone = later->palette();
    tone.setColor(QPalette::ButtonText, CustomizeTheme::secondary(palette()));
    later->setPalette(tone);
    connect(later, &QAbstractButton::clicked, this, [this] { if (onAnswer_) onAnswer_(FollowPromptAnswer::declined); });
    column->addWidget(later, 0, Qt::AlignHCenter);
}

void FollowPrompt::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (onAnswer_) onAnswer_(FollowPromptAnswer::declined);
        // Returning without the base call leaves the event accepted, so Return does not travel on
        // to the parent; other keys take the usual path.
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace tovrel
