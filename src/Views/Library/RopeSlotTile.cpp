/*
 * Builds the tiles of the rope strip: one for a hanging charm and one that adds another. The tiles
 * change no model themselves; clicks, keys, slider moves and accessibility actions all end in
 * callbacks given at construction, and the owner pushes new state back through display() or
 * setWaiting(). A slot tile watches its plate through an event filter to tell a click from a drag.
 * Accessible objects made by a shared factory offer the same callbacks to assistive technologies.
 */
#include "Views/Library/RopeSlotTile.h"

#include "Models/CharmStack.h"
#include "Views/Customize/CustomizeTheme.h"
#include "Views/Customize/SharedStyles.h"
#include "Views/Customize/StyleMotion.h"
#include "Views/Library/EmptyState.h"
#include "Views/Library/FadeTransition.h"
#include "Views/Library/RopeSizeSlider.h"
#include "Views/Overlay/CharmView.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

namespace tovrel {

namespace {

QColor ropeTint(const QPalette& palette) { return CustomizeTheme::withOpacity(CustomizeTheme::secondary(palette), 0.45); }

// A tile as one button: its card's name and selected state, pressing it dresses the slot, and
// the two reorder actions.
class TileAccessible : public QAccessibleWidget {
public:
    explicit TileAccessible(RopeSlotTile* tile) : QAccessibleWidget(tile, QAccessible::Button), tile_(tile) {}

    // The name lives on the card, where display() puts it, so the tile itself has none to report.
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) return tile_->card()->accessibleName();
        if (t == QAccessible::Description) return tile_->card()->accessibleDescription();
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.selectable = true;
        s.selected = tile_->isActive();
        return s;
    }
    QStringList actionNames() const override {
        return {pressAction(), RopeSlotTile::moveUpAction, RopeSlotTile::moveDownAction};
    }
    void doAction(const QString& name) override {
        const auto& a = tile_->actions();
        // A callback may be left empty, and calling an empty std::function throws, so it is tested
        // first.
        const auto run = [](const std::function<void()>& f) { if (f) f(); };
        if (name == pressAction()) run(a.focus);
        else if (name == RopeSlotTile::moveUpAction) run(a.moveUp);
        else if (name == RopeSlotTile::moveDownAction) run(a.moveDown);
    }

private:
    RopeSlotTile* tile_;
};

// The add tile as a button: its label and help text, pressing it starts or cancels adding.
class AddTileAccessible : public QAccessibleWidget {
public:
    explicit AddTileAccessible(AddCharmTile* tile) : QAccessibleWidget(tile, QAccessible::Button), tile_(tile) {}

    QStringList actionNames() const override { return QStringList{pressAction()} + QAccessibleWidget::actionNames(); }
    void doAction(const QString& name) override {
        if (name == pressAction()) tile_->tap();
        else QAccessibleWidget::doAction(name);
    }

private:
    AddCharmTile* tile_;
};

// Qt offers objects of other classes here too; returning null leaves those to the other factories.
QAccessibleInterface* tileFactory(const QString&, QObject* object) {
    if (auto* tile = qobject_cast<RopeSlotTile*>(object)) return new TileAccessible(tile);
    if (auto* tile = qobject_cast<AddCharmTile*>(object)) return new AddTileAccessible(tile);
    return nullptr;
}

} // namespace

void RopeSlotTile::installAccessibility() {
    // The static runs its initialiser once, so each tile's constructor can call this without
    // adding the factory again.
    static const bool installed = [] {
        QAccessible::installFactory(tileFactory);
        return true;
    }();
    (void)installed;
}

RopeSlotTile::RopeSlotTile(Actions actions, QWidget* parent) : QWidget(parent), actions_(std::move(actions)) {
    installAccessibility();
    setFixedWidth(width);
    auto* column = new QVBoxLayout(this);
    // The top margin keeps the strip free in which paintEvent() draws the hanger.
    column->setContentsMargins(0, hangerHeight, 0, 0);
    column->setSpacing(0);
    plate_ = new CollectiblePlate(14);
    // The plate is 120 by 100 and its margins of 6, 4, 6 and 8 leave exactly the 108 by 88 card.
    // paintEvent() and placeCharm() repeat these margins, so they must change together.
    plate_->setFixedSize(cardWidth + 12, cardHeight + 12); // the plate keeps room for its shadow
    plate_->contentLayout()->setContentsMargins(6, 4, 6, 8);
    // The tile takes the focus, not its card: the tile is the button assistive technologies see.
    setFocusPolicy(Qt::StrongFocus);
    plate_->setAccessibleDescription("Choose a charm below to change this one");
    plate_->installEventFilter(this);
    charmView_ = new CharmView(nullptr, 0.78, plate_);
    // Presses on the drawing must fall through to the plate, where the event filter waits for
    // them.
    charmView_->setAttribute(Qt::WA_TransparentForMouseEvents);
    remove_ = new QToolButton(plate_);
    remove_->setText(QStringLiteral("\u2715"));
    remove_->setAutoRaise(true);
    remove_->setFixedSize(22, 22);
    // Puts the button 5 in from the card's top and right edges: x is 120 − 6 − 5 − 22 = 87, y is
    // 9.
    remove_->move(plate_->width() - 6 - 5 - 22, 4 + 5);
    remove_->setFocusPolicy(Qt::NoFocus);
    connect(remove_, &QToolButton::clicked, this, [this] { if (actions_.remove) actions_.remove(); });
    plate_->onHoverChanged = [this](bool hovering) {
        const bool show = canRemove_ && hovering;
        // Without a change there is nothing to fade. When hiding, the fade-out is started while
        // the button is still visible, and only then is it hidden.
        if (show == remove_->isVisible()) return;
        if (!show) FadingSnapshot::fadeOut(remove_, StyleMotion::Kind::hover);
        remove_->setVisible(show);
        if (show) fadeIn(remove_, StyleMotion::Kind::hover);
    };
    // The drawing grows and shrinks with the slot's size on the strip's spring.
    side_ = new AnimatedValue(-1, [this] { placeCharm(); }, this);
    column->addWidget(plate_, 0, Qt::AlignHCenter);
    name_ = new QLabel;
    name_->setTextFormat(Qt::PlainText);
    name_->setAlignment(Qt::AlignHCenter);
    name_->setFixedWidth(width);
    // The plate's 8 of shadow room already separate card and name, so 1 more makes a gap of 9.
    column->addSpacing(9 - 8);
    column->addWidget(name_, 0, Qt::AlignHCenter);
    column->addSpacing(5);
    slider_ = new RopeSizeSlider([this](double size) { if (actions_.size) actions_.size(size); });
    slider_->setFixedWidth(96);
    column->addWidget(slider_, 0, Qt::AlignHCenter);
}

void RopeSlotTile::display(const RopeSlot& slot, int total, CharmRef charm, bool isActive, bool canRemove) {
    slot_ = slot;
    canRemove_ = canRemove;
    // Read before setSelected() overwrites it, so the accessibility event goes out only on a real
    // change.
    const bool wasActive = plate_->isSelected();
    plate_->setSelected(isActive);
    if (wasActive != isActive && QAccessible::isActive()) {
        QAccessible::State selection;
        selection.selected = true;
        QAccessibleStateChangeEvent event(this, selection);
        QAccessible::updateAccessibility(&event);
    }
    const QString name = QString::fromStdString(slot.name);
    const std::string_view position = CharmStack::slotName(slot.slot(), total);
    // A string_view need not end in a null character, so its length is passed along.
    plate_->setAccessibleName(name + ", " + QString::fromUtf8(position.data(), qsizetype(position.size())));
    charmView_->setCharm(std::move(charm));
    charmView_->setAccessibleName(name);
    // A negative target means no size was shown yet, as the constructor starts it at -1. The first
    // size is taken at once, so a new tile does not grow from nothing; later ones animate. Size
    // 1.0 gives 84 × 0.924, about 77.6.
    if (side_->target() < 0) side_->jumpTo(previewSide(slot.size));
    else side_->animateTo(previewSide(slot.size), StyleMotion::Kind::settle);
    remove_->setVisible(canRemove && plate_->isHovering());
    // Tooltips can be read as rich text, so a name holding a < is escaped to keep it from acting
    // as markup.
    remove_->setToolTip(("Take " + name + " off the rope").toHtmlEscaped());
    remove_->setAccessibleName("Remove " + name + " from the rope");
    name_->setText(QFontMetrics(name_->font()).elidedText(name, Qt::ElideRight, width));
    // This cannot loop back into actions_.size: the slider ignores it during a drag and otherwise
    // does not write values set by code.
    slider_->setSize(slot.size);
    slider_->setToolTip(("How large " + name + " is drawn").toHtmlEscaped());
    slider_->setAccessibleName(name + " size");
    update();
}

// Runs on each step of side_ and keeps the drawing centred on the card. A side of 77.6 rounds to
// 78, which places it at 6 + 15 = 21 and 4 + 5 = 9.
void RopeSlotTile::placeCharm() {
    const int side = static_cast<int>(std::lround(side_->value()));
    charmView_->setGeometry(6 + (cardWidth - side) / 2, 4 + (cardHeight - side) / 2, side, side);
}

double RopeSlotTile::drawnSide() const { return side_->value(); }

bool RopeSlotTile::isActive() const { return plate_->isSelected(); }

void RopeSlotTile::setDimmed(bool dimmed) {
    // An effect only while dimmed: a tile under an effect is painted through an extra picture.
    if (dimmed == isDimmed()) return;
    if (dimmed) {
        settleFades(this);
        dim_ = new QGraphicsOpacityEffect(this);
        dim_->setOpacity(0.35);
        setGraphicsEffect(dim_);
    } else {
        // The widget owns its effect and deletes it here, which also clears the QPointer dim_.
        setGraphicsEffect(nullptr);
    }
}

// Comparing with the effect in place gives false once another effect has replaced the dimming one.
bool RopeSlotTile::isDimmed() const { return dim_ && graphicsEffect() == dim_; }

// A left press arms the gesture, then either a long enough move starts a drag or the release
// counts as a click. Returning false lets the plate handle the event as well.
bool RopeSlotTile::eventFilter(QObject* watched, QEvent* event) {
    if (watched != plate_) return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) {
            pressed_ = true;
            pressAt_ = mouse->position().toPoint();
        }
        return false;
    }
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // The distance is the sum of both axes: if Qt's start distance is 10, 6 across and 4 down
        // begin a drag, 5 and 4 do not.
        if (pressed_ && (mouse->position().toPoint() - pressAt_).manhattanLength() >= QApplication::startDragDistance()) {
            // Disarmed before the callback, so later moves cannot start a second drag and the
            // release is not taken as a click.
            pressed_ = false;
            if (actions_.beginDrag) actions_.beginDrag();
            return true;
        }
        return false;
    }
    case QEvent::MouseButtonRelease:
        if (pressed_ && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            pressed_ = false;
            if (actions_.focus) actions_.focus();
        }
        return false;
    default: return false;
    }
}

void RopeSlotTile::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The hanger joins the strip's cord to the card.
    p.setPen(Qt::NoPen);
    p.setBrush(ropeTint(palette()));
    // The cord is 4 longer than the top margin because the visible card starts 4 below the plate's
    // top edge.
    p.drawRoundedRect(QRectF(width / 2.0 - 1, 0, 2, hangerHeight + 4), 1, 1);
    if (hasFocus()) {
        const QRect card = plate_->geometry().adjusted(6, 4, -6, -8); // the plate keeps room for its shadow
        paintCardFocusRing(p, card, 14, palette());
    }
}

void RopeSlotTile::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    if (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (actions_.focus) actions_.focus();
        return;
    }
    // Other keys go to QWidget, which ignores them so that the parent can take them.
    QWidget::keyPressEvent(event);
}

void RopeSlotTile::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    update();
}

void RopeSlotTile::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    update();
}

AddCharmTile::AddCharmTile(std::function<void()> onTap, QWidget* parent)
    : QWidget(parent), onTap_(std::move(onTap)), lift_(new HoverLift(this, 1.02)),
      fill_(new AnimatedValue(0, [this] { update(); }, this)), bounce_(new AnimatedValue(1, [this] { update(); }, this)) {
    setFixedSize(RopeSlotTile::width, RopeSlotTile::hangerHeight + RopeSlotTile::cardHeight + 10);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    fill_->setFollowsReducedMotion(false); // a change of tint, not a motion
    // Only sets the texts: the state is unchanged and the tile not yet visible, so nothing
    // bounces.
    setWaiting(false);
}

double AddCharmTile::symbolScale(double progress) {
    return StyleMotion::bounceScale(progress, bounceHeight);
}

bool AddCharmTile::isBouncing() const { return bounce_->isAnimating(); }

void AddCharmTile::setWaiting(bool waiting) {
    // The old state must still be in waiting_ here. A change during a bounce starts it again from
    // 0.
    if (waiting != waiting_ && isVisible() && !StyleMotion::systemReducesMotion()) {
        bounce_->jumpTo(0);
        bounce_->animateTo(1, StyleMotion::Kind::hover, bounceMilliseconds);
    }
    waiting_ = waiting;
    setToolTip(waiting ? "Choose a charm below" : "Hang another charm on the rope");
    setAccessibleName(waiting ? "Waiting for a charm" : "Add a charm to the rope");
    update();
}

// Gives x = 8 and y = 19, the same place as the visible card in a RopeSlotTile, so the cards line
// up in the strip.
QRect AddCharmTile::cardRect() const {
    return QRect((RopeSlotTile::width - RopeSlotTile::cardWidth) / 2, RopeSlotTile::hangerHeight + 4, RopeSlotTile::cardWidth,
                 RopeSlotTile::cardHeight);
}

void AddCharmTile::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPalette& pal = palette();
    const QRectF card = cardRect();
    const double scale = lift_->scale();
    p.translate(card.center());
    p.scale(scale, scale);
    p.translate(-card.center());
    p.setPen(Qt::NoPen);
    p.setBrush(CustomizeTheme::withOpacity(CustomizeTheme::primary(pal), 0.02 + 0.03 * fill_->value()));
    p.drawRoundedRect(card, 14, 14);
    const double penWidth = waiting_ ? 2 : 1;
    QPen dash(waiting_ ? pal.color(QPalette::Highlight) : CustomizeTheme::withOpacity(CustomizeTheme::secondary(pal), 0.35), penWidth,
              Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
    // At pen width 2 the pattern is 2.5 and 2, at width 1 it is 5 and 4; both draw dashes of 5
    // with gaps of 4.
    dash.setDashPattern(dashPattern(penWidth));
    p.setPen(dash);
    p.setBrush(Qt::NoBrush);
    // A stroke straddles its path. With width 2 the path moves in by 1 and its radius drops to 13,
    // so the outer edge keeps the card's radius of 14.
    const double inset = penWidth / 2; // stroked inside its edge
    p.drawRoundedRect(card.adjusted(inset, inset, -inset, -inset), 14 - inset, 14 - inset);
    const QColor ink = waiting_ ? pal.color(QPalette::Highlight) : CustomizeTheme::secondary(pal);
    p.setPen(ink);
    QFont symbol = font();
    symbol.setPointSizeF(15);
    symbol.setWeight(QFont::Medium);
    p.setFont(symbol);
    const QRectF symbolRect(card.left(), card.top() + 18, card.width(), 26);
    const double bounce = symbolScale(bounce_->value());
    // The bounce scales the symbol alone; restoring leaves the label below with just the hover
    // lift.
    p.save();
    p.translate(symbolRect.center());
    p.scale(bounce, bounce);
    p.translate(-symbolRect.center());
    p.drawText(symbolRect, Qt::AlignCenter, waiting_ ? "\u2193" : "+");
    p.restore();
    p.setFont(font());
    p.drawText(QRectF(card.left(), card.top() + 50, card.width(), 18), Qt::AlignCenter, waiting_ ? "Pick one" : "Add Charm");
}

void AddCharmTile::mousePressEvent(QMouseEvent* event) {
    // Acts on the press, and only within the unscaled card, not in the room around it.
    if (event->button() == Qt::LeftButton && cardRect().contains(event->position().toPoint()) && onTap_) onTap_();
}

void AddCharmTile::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && onTap_) onTap_();
    else QWidget::keyPressEvent(event);
}

void AddCharmTile::enterEvent(QEnterEvent*) {
    fill_->animateTo(1, StyleMotion::Kind::hover);
}

void AddCharmTile::leaveEvent(QEvent*) {
    fill_->animateTo(0, StyleMotion::Kind::hover);
}

} // namespace tovrel
