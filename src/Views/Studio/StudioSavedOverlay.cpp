/*
 * Dims the studio and lays a centred card over it that names the saved charm and offers two ways
 * on. The buttons go straight to the model, clear() for another charm and done() to finish, and
 * Return or Enter does the same as Done. The overlay does not subscribe to the model: its texts
 * start empty, and its owner must call refresh() to fill them and again when they change.
 */
#include "Views/Studio/StudioSavedOverlay.h"

#include "Views/Customize/ButtonStyles.h"
#include "Views/Overlay/CharmView.h"
#include "Views/Studio/CharmStudioViewModel.h"
#include "Views/Studio/StudioLabels.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace tovrel {

namespace {

// Paints its own rounded background in the palette's window colour. The corners outside the shape
// are left unpainted, so the dimmed studio shows through them.
class Card : public QWidget {
public:
    explicit Card(QWidget* parent) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), 16, 16);
        painter.fillPath(shape, palette().color(QPalette::Window));
    }
};

} // namespace

StudioSavedOverlay::StudioSavedOverlay(CharmStudioViewModel& model, QWidget* parent)
    : QWidget(parent), model_(model) {
    // Lets the overlay itself hold the keyboard focus, so that keys reach keyPressEvent().
    setFocusPolicy(Qt::StrongFocus);
    auto* centring = new QVBoxLayout(this);
    centring->addStretch(1);
    card_ = new Card(this);
    card_->setAccessibleName("Saved");
    auto* column = new QVBoxLayout(card_);
    column->setContentsMargins(28, 28, 28, 28);
    column->setSpacing(14);
    charm_ = new CharmView(nullptr, 0.8, card_);
    charm_->setFixedSize(120, 120);
    column->addWidget(charm_, 0, Qt::AlignHCenter);
    message_ = StudioLabels::make({}, CustomizeTheme::TextStyle::headline, StudioLabels::Tone::primary, QFont::DemiBold);
    column->addWidget(message_, 0, Qt::AlignHCenter);
    onRope_ = StudioLabels::make("It's on the rope now.", CustomizeTheme::TextStyle::callout, StudioLabels::Tone::secondary);
    column->addWidget(onRope_, 0, Qt::AlignHCenter);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    another_ = new TovrelSecondaryButton("Make Another", 30, card_);
    done_ = new TovrelPrimaryButton("Done", 30, card_);
    connect(another_, &QAbstractButton::clicked, this, [this] { model_.clear(); });
    connect(done_, &QAbstractButton::clicked, this, [this] { model_.done(); });
    buttons->addWidget(another_);
    buttons->addWidget(done_);
    column->addLayout(buttons);
    centring->addWidget(card_, 0, Qt::AlignHCenter);
    centring->addStretch(1);
}

void StudioSavedOverlay::refresh() {
    const auto charm = model_.previewCharm();
    charm_->setCharm(charm);
    charm_->setVisible(static_cast<bool>(charm));
    // The name stored with the saved entry comes first; the model's effective name stands in when
    // there is no entry.
    const std::string name = model_.savedEntry() ? model_.savedEntry()->name : model_.effectiveName();
    message_->setText(QString::fromStdString("Saved \u201C" + name + "\u201D to your library"));
    onRope_->setVisible(model_.useOnRopeAfterSave());
}

void StudioSavedOverlay::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // 255 * 0.35 is 89.25, cut to an alpha of 89. Child widgets paint after their parent, so the
    // card lies on top undimmed.
    painter.fillRect(rect(), QColor(0, 0, 0, static_cast<int>(255 * 0.35)));
}

void StudioSavedOverlay::keyPressEvent(QKeyEvent* event) {
    // Return presses Done, the card's default action.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        model_.done();
        return;
    }
    // An accepted key goes no further; an ignored one would be passed on to the parent widget.
    event->accept();
}

} // namespace tovrel
