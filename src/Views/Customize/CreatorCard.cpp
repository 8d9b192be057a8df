/*
 * Builds a rounded card of credits and contact buttons once, in the constructor, from the values
 * Creator supplies. A button whose address is missing is not created and its member stays null, so
 * code that uses the three button pointers must allow for that. Clicks go back to Creator, which
 * builds the URL and opens it. Icons are drawn apart from the buttons, so that a palette change
 * can renew them.
 */
#include "Views/Customize/CreatorCard.h"

#include "Views/Customize/Creator.h"
#include "Views/Customize/CustomizeTheme.h"
#include "Views/Customize/SharedStyles.h"
#include "Views/Customize/SymbolIcon.h"
#include "Views/Customize/ToneLabel.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace tovrel {

CreatorCard::CreatorCard(const QString& version, QWidget* parent) : QWidget(parent), version_(version) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(7);
    column->addWidget(new BandLabel("Created by"));
    if (!Creator::handle().isEmpty()) {
        auto* handle = new ToneLabel(Creator::handle(), CustomizeTheme::TextStyle::callout);
        QFont f = handle->font();
        f.setWeight(QFont::DemiBold);
        handle->setFont(f);
        column->addWidget(handle);
    }
    column->addWidget(new ToneLabel("Photography \u00B7 Film \u00B7 Design \u00B7 Code", CustomizeTheme::TextStyle::caption2,
                                    ToneLabel::Tone::tertiary));
    auto* actions = new QVBoxLayout;
    actions->setContentsMargins(0, 3, 0, 0);
    actions->setSpacing(6);
    const auto action = [&](const QString& title, const char* symbol, const QString& help, auto run) {
        auto* button = new SoftButton(title, QIcon());
        // Kept on the button so that drawIcons() can find the symbol's name again at each redraw.
        button->setProperty("symbol", symbol);
        button->setToolTip(help.toHtmlEscaped());
        connect(button, &SoftButton::clicked, this, run);
        return button;
    };
    if (const auto profile = Creator::profile()) {
        profile_ = action(profileLabel, "camera", "Opens " + profile->toString(), [] { Creator::openProfile(); });
        actions->addWidget(profile_);
    }
    const QString support = Creator::supportAddress();
    if (!support.isEmpty()) {
        auto* row = new QHBoxLayout;
        row->setSpacing(6);
        // The click handler reads version_ through the card, because the constructor's parameter
        // is gone by the time it runs.
        bugReport_ = action("Bug Report", "ladybug", "Opens a message to the creator",
                            [this] { Creator::open(Creator::bugReport(version_)); });
        suggestion_ = action("Suggest a Charm", "lightbulb", "Suggest a charm to the creator (" + support + ")",
                             [this] { Creator::open(Creator::charmSuggestion(version_)); });
        row->addWidget(bugReport_);
        row->addWidget(suggestion_);
        actions->addLayout(row);
    }
    // The buttons were made without a parent; adding this layout to the card's own makes them, and
    // those in the nested row, children of the card.
    column->addLayout(actions);
    // Takes up spare height, so the content stays at the top of a taller card.
    column->addStretch(1);
    // Has to come after the buttons are made, since they start with an empty icon.
    drawIcons();
}

// The symbols take the text colour, so they are drawn again when the palette turns.
void CreatorCard::drawIcons() {
    for (SoftButton* button : {profile_, bugReport_, suggestion_}) {
        if (button) button->setIcon(symbolIcon(button->property("symbol").toString().toStdString(), CustomizeTheme::primary(palette())));
    }
}

void CreatorCard::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) drawIcons();
}

void CreatorCard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Half a point in, the 1 point border centred on this edge covers exactly the outermost point
    // of the widget and is not clipped.
    const QRectF area = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(Qt::NoPen);
    p.setBrush(CustomizeTheme::withOpacity(CustomizeTheme::quaternary(palette()), 0.3));
    p.drawRoundedRect(area, 14, 14);
    p.setPen(QPen(CustomizeTheme::withOpacity(CustomizeTheme::primary(palette()), 0.07), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(area, 14, 14);
}

} // namespace tovrel
