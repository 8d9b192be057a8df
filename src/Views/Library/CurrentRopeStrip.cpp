/*
 * Shows the charms on the rope as a row of tiles along a painted cord, with a title, a hint and
 * buttons that move the selected charm. Buttons and tiles act on the model; refresh, run by the
 * model's signals, reads the state again and fills the tiles, so tile i stands for slot i. When
 * the number of slots changes, refresh notes the old places and springIntoPlace animates from them
 * to the new ones. A drag blocks in dragTile while eventFilter reorders the model live; the two
 * share dragging_.
 */
#include "Views/Library/CurrentRopeStrip.h"

#include "Models/RopeStyle.h"
#include "Views/Customize/CustomizeTheme.h"
#include "Views/Customize/SharedStyles.h"
#include "Views/Customize/StyleMotion.h"
#include "Views/Customize/ToneLabel.h"
#include "Views/Library/CardMotions.h"
#include "Views/Library/CharmLibraryViewModel.h"
#include "Views/Library/FadeTransition.h"
#include "Views/Library/RopeSlotTile.h"

#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QMimeData>
#include <QPainter>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace tovrel {

CurrentRopeStrip::CurrentRopeStrip(CharmLibraryViewModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    auto* header = new QHBoxLayout;
    auto* titles = new QVBoxLayout;
    titles->setSpacing(3);
    titles->addWidget(new BandLabel("Current Rope"));
    composition_ = new QLabel;
    composition_->setTextFormat(Qt::PlainText);
    QFont title = composition_->font();
    title.setPointSizeF(title.pointSizeF() * 1.4);
    title.setWeight(QFont::DemiBold);
    composition_->setFont(title);
    titles->addWidget(composition_);
    header->addLayout(titles);
    header->addStretch(1);
    // Quiet, and in the scheme shown now: a tone label follows palette changes.
    hint_ = new ToneLabel(QString(), CustomizeTheme::TextStyle::body, ToneLabel::Tone::tertiary);
    header->addWidget(hint_, 0, Qt::AlignBottom);
    header->addSpacing(8);
    const auto button = [&](const QString& title, const QString& symbol, Qt::Key key, const QString& help, int offset) {
        auto* b = new QToolButton;
        b->setText(symbol);
        b->setAccessibleName(title);
        b->setToolTip(help);
        b->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | key));
        b->setAutoRaise(true);
        // offset is copied because the click comes after the constructor has returned. The inner
        // lambda may capture by reference, as animated runs it before returning.
        connect(b, &QToolButton::clicked, this, [this, offset] { animated([&] { model_.moveDressed(offset); }); });
        header->addWidget(b, 0, Qt::AlignBottom);
        return b;
    };
    up_ = button("Move Up", QStringLiteral("\u2303"), Qt::Key_Up, "Move the selected charm up the rope (Ctrl+Shift+Up)", -1);
    // The layout puts its own spacing between the buttons as well, so the two add up to 6: a
    // spacing of 5 gets 1 more.
    header->addSpacing(6 - header->spacing());
    down_ = button("Move Down", QStringLiteral("\u2304"), Qt::Key_Down, "Move the selected charm down the rope (Ctrl+Shift+Down)", 1);
    column->addLayout(header);

    row_ = new QHBoxLayout;
    row_->setContentsMargins(0, 0, 0, 0);
    row_->setSpacing(14);
    // The tiles are made once and later shown or hidden. Their callbacks hold a slot index, not a
    // charm, so they act on whatever hangs in that slot when they run.
    for (int i = 0; i < 3; ++i) {
        auto* tile = new RopeSlotTile({
            .focus = [this, i] { model_.focus(i); },
            .remove = [this, i] { animated([&] { model_.remove(i); }); },
            .size = [this, i](double size) { model_.setSize(size, i); },
            .beginDrag = [this, i] { dragTile(i); },
            // Nothing at the ends of the rope.
            .moveUp = [this, i] { if (i > 0) animated([&] { model_.move(i, i - 1); }); },
            .moveDown = [this, i] {
                if (i < static_cast<int>(model_.ropeSlots().size()) - 1) animated([&] { model_.move(i, i + 1); });
            },
        });
        tile->setAcceptDrops(true);
        tile->installEventFilter(this);
        tiles_.push_back(tile);
        row_->addWidget(tile, 0, Qt::AlignTop);
    }
    addTile_ = new AddCharmTile([this] {
        animated([this] {
            if (model_.isAddingSlot()) model_.cancelAddingSlot();
            else model_.beginAddingSlot();
        });
    });
    row_->addWidget(addTile_, 0, Qt::AlignTop);
    row_->addStretch(1);
    column->addLayout(row_);

    slide_ = new AnimatedValue(1, [this] { placeSlides(); }, this);
    for (ChangeSignal* signal : model_.observedSignals())
        subscriptions_.push_back(signal->subscribe([this] { refresh(); }));
    refresh();
}

QString CurrentRopeStrip::composition() const {
    const int count = static_cast<int>(model_.ropeSlots().size());
    const std::string_view rope = displayName(model_.currentRope());
    return (count == 1 ? QStringLiteral("1 charm") : QStringLiteral("%1 charms").arg(count)) + " on " +
           QString::fromUtf8(rope.data(), qsizetype(rope.size()));
}

QString CurrentRopeStrip::hint() const {
    if (model_.isAddingSlot()) return "Pick a charm below";
    if (!model_.canAddSlot()) return "Drag to reorder";
    return QStringLiteral("Drag to reorder \u00B7 up to three");
}

// scope is a named local so that it lives until change has returned. The change must therefore
// happen inside the call; work put off until later would run after scope is gone.
void CurrentRopeStrip::animated(const std::function<void()>& change) {
    const AnimatedRopeChange scope(!StyleMotion::systemReducesMotion());
    change();
}

std::vector<QWidget*> CurrentRopeStrip::rowWidgets() const {
    std::vector<QWidget*> row(tiles_.begin(), tiles_.end());
    row.push_back(addTile_);
    return row;
}

void CurrentRopeStrip::refresh() {
    const std::vector<RopeSlot> slots = model_.ropeSlots();
    const int total = static_cast<int>(slots.size());
    // A change of the count springs: the tiles that stay slide to their new places, a tile that
    // comes fades in, one that goes fades out; nothing moves under reduced motion.
    const bool recount = shownCount_ >= 0 && total != shownCount_ && isVisible() && !StyleMotion::systemReducesMotion();
    shownCount_ = total;
    // The places have to be noted, and the leaving tiles handed to the fade, before setVisible
    // below hides them. Going from 3 slots to 2, tile 2 is the one that fades, whichever charm was
    // removed.
    std::vector<std::pair<QWidget*, QPoint>> before;
    if (recount) {
        for (QWidget* w : rowWidgets()) {
            if (w->isVisible()) before.emplace_back(w, w->pos());
        }
        for (int i = total; i < static_cast<int>(tiles_.size()); ++i)
            FadingSnapshot::fadeOut(tiles_[static_cast<std::size_t>(i)], StyleMotion::Kind::settle);
    }
    composition_->setText(composition());
    hint_->setText(hint());
    up_->setVisible(total >= 2);
    down_->setVisible(total >= 2);
    up_->setEnabled(model_.canMoveDressedUp());
    down_->setEnabled(model_.canMoveDressedDown());
    const bool adding = model_.isAddingSlot();
    const int dressed = model_.dressedSlot();
    for (int i = 0; i < static_cast<int>(tiles_.size()); ++i) {
        RopeSlotTile* tile = tiles_[static_cast<std::size_t>(i)];
        tile->setVisible(i < total);
        if (i >= total) continue;
        const RopeSlot& slot = slots[static_cast<std::size_t>(i)];
        tile->display(slot, total, model_.charm(slot.charm), !adding && dressed == i, model_.canRemoveSlot());
        // An empty dragging_ equals no index, so a refresh after the drag clears the dimming.
        tile->setDimmed(dragging_ == i);
    }
    addTile_->setVisible(model_.canAddSlot());
    addTile_->setWaiting(adding);
    if (recount) springIntoPlace(before);
    update();
}

void CurrentRopeStrip::springIntoPlace(const std::vector<std::pair<QWidget*, QPoint>>& before) {
    // Runs the layout now; Qt would otherwise do it later from the event loop, and pos() below
    // would still give the old places.
    layout()->activate();
    slides_.clear();
    for (QWidget* w : rowWidgets()) {
        if (!w->isVisible()) continue;
        const auto was = std::find_if(before.begin(), before.end(), [w](const auto& b) { return b.first == w; });
        if (was == before.end()) fadeIn(w, StyleMotion::Kind::settle);
        else if (was->second != w->pos()) slides_.push_back({w, was->second, w->pos()});
    }
    if (slides_.empty()) return;
    // Starting at 0 puts the widgets back at the places the layout has just moved them from, so
    // slides_ has to be filled before this.
    slide_->jumpTo(0);
    slide_->animateTo(1, StyleMotion::Kind::settle);
}

bool CurrentRopeStrip::isSpringing() const { return slide_->isAnimating(); }

// Moves each widget along the straight line between its places: from x = 100 to x = 240, a value
// of 0.25 gives 135. The value is not clamped, so one above 1 carries the widget past its goal.
void CurrentRopeStrip::placeSlides() {
    const double t = slide_->value();
    for (const Slide& s : slides_) {
        if (!s.widget) continue;
        const QPointF at = QPointF(s.from) + (QPointF(s.to) - QPointF(s.from)) * t;
        s.widget->move(at.toPoint());
    }
    if (t == 1) slides_.clear(); // at the end, not at the jump to the start
    update(); // the cord follows
}

void CurrentRopeStrip::paintEvent(QPaintEvent*) {
    // The cord across the tiles, under their hangers.
    int right = 0;
    for (QWidget* tile : tiles_)
        if (tile->isVisible()) right = std::max(right, tile->geometry().right());
    if (addTile_->isVisible()) right = std::max(right, addTile_->geometry().right());
    if (right <= 0) return;
    const int top = tiles_.front()->geometry().top();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor tint = CustomizeTheme::withOpacity(CustomizeTheme::secondary(palette()), 0.45);
    QColor faint = tint;
    faint.setAlphaF(tint.alphaF() * 0.15f);
    // The cord fades in over the first third and out over the last: with right at 600 it has the
    // full tint from 200 to 400 and 0.15 of that alpha at both ends.
    QLinearGradient cord(0, 0, right, 0);
    cord.setColorAt(0, faint);
    cord.setColorAt(1.0 / 3, tint);
    cord.setColorAt(2.0 / 3, tint);
    cord.setColorAt(1, faint);
    p.setPen(Qt::NoPen);
    p.setBrush(cord);
    p.drawRoundedRect(QRectF(0, top, right, 3), 1.5, 1.5);
}

int CurrentRopeStrip::tileIndex(QObject* tile) const {
    for (std::size_t i = 0; i < tiles_.size(); ++i)
        if (tiles_[i] == tile) return static_cast<int>(i);
    return -1;
}

// A drag that starts on a child of a tile counts too, hence the walk up the parents. source() is
// null for a drag from another application; the loop then does not run and the answer is false.
bool CurrentRopeStrip::isOwnTileDrag(const QDropEvent* event) const {
    QObject* source = event->source();
    bool fromTile = false;
    for (QObject* o = source; o && !fromTile; o = o->parent()) fromTile = tileIndex(o) >= 0;
    return fromTile && event->mimeData()->hasFormat(slotMimeType);
}

void CurrentRopeStrip::dragTile(int index) {
    if (index < 0 || index >= static_cast<int>(tiles_.size())) return;
    RopeSlotTile* tile = tiles_[static_cast<std::size_t>(index)];
    dragging_ = index;
    tile->setDimmed(true);
    QPointer<CurrentRopeStrip> self(this);
    auto* drag = new QDrag(tile);
    auto* data = new QMimeData;
    data->setData(slotMimeType, QByteArray::number(index));
    drag->setMimeData(data);
    drag->setPixmap(tile->card()->grab());
    // exec runs its own event loop until the drag ends, and eventFilter changes dragging_ and the
    // model meanwhile. The strip may be destroyed in that time, so the guarded pointer is tested
    // before any member is used.
    drag->exec(Qt::MoveAction);
    // Wherever the drag ended, a drop or not, it is over.
    if (!self) return;
    const std::optional<int> landed = dragging_;
    // Cleared before refresh, which dims the tile that dragging_ names.
    dragging_.reset();
    refresh();
    // The press gave the dragged tile the focus; the focus follows the charm to where it now
    // hangs, so only one tile shows as chosen.
    if (landed && *landed != index && tile->hasFocus()) tiles_[static_cast<std::size_t>(*landed)]->setFocus(Qt::OtherFocusReason);
}

// Answers drags in place of the tiles it is installed on. Other events pass through, a leaving
// drag among them, so a charm already moved stays in its new slot when the pointer leaves the
// tile.
bool CurrentRopeStrip::eventFilter(QObject* watched, QEvent* event) {
    const int destination = tileIndex(watched);
    const QEvent::Type type = event->type();
    if (destination < 0 || (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop))
        return QWidget::eventFilter(watched, event);
    auto* drop = static_cast<QDropEvent*>(event); // entering and moving drags are drop events too
    if (!isOwnTileDrag(drop)) {
        drop->ignore();
        return true;
    }
    drop->setDropAction(Qt::MoveAction);
    drop->accept();
    if (type == QEvent::DragEnter && dragging_ && *dragging_ != destination) {
        // Live reorder: the dragged charm moves as soon as it enters another tile.
        const int from = *dragging_;
        // dragging_ changes first, because a refresh set off by the move dims the tile it names.
        // Dragging slot 0 over tile 2 and then over tile 1 gives move(0, 2) and then move(2, 1).
        dragging_ = destination;
        animated([&] { model_.move(from, destination); });
    } else if (type == QEvent::Drop) {
        dragging_.reset();
        refresh();
    }
    return true;
}

} // namespace tovrel
