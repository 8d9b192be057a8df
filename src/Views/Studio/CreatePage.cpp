/*
 * Builds a landing and an inline studio once, then lets two signals keep the page current: a model
 * change picks the face, and a change of the custom charms rebuilds the strip of recent tiles.
 * Drops, pastes and the button all go through the context; none of them switches the face itself,
 * which follows from whether the model has an image. The drop target and the tiles paint
 * themselves from animated values between 0 and 1 that ask for a repaint as they move. The page
 * holds both as plain widgets and casts them back to read their motion.
 */
#include "Views/Studio/CreatePage.h"

#include "Services/CharmManager.h"
#include "Services/CustomCharmStore.h"
#include "Views/Customize/ButtonStyles.h"
#include "Views/Customize/Hairline.h"
#include "Views/Customize/StyleMotion.h"
#include "Views/Studio/StudioSymbols.h"
#include "Views/Overlay/CharmRenderer.h"
#include "Views/Overlay/CharmView.h"
#include "Views/Studio/CharmStudioView.h"
#include "Views/Studio/CharmStudioViewModel.h"
#include "Views/Studio/StudioLabels.h"

#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QHBoxLayout>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QShortcut>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <functional>

namespace tovrel {

namespace {

constexpr std::size_t kRecentCount = 8;
constexpr double kTargetedScale = 1.012;
constexpr double kSymbolBounce = 0.15;
constexpr int kBounceMilliseconds = 360;
constexpr double kTileHoverScale = 1.05;
constexpr int kTileRoom = 3; // around a tile, for its hover growth
constexpr int kTileSpacing = 12;

// The landing's symbol, in the tint while a drag is over the target and the tertiary colour
// otherwise, bouncing once at every change.
class TargetSymbol : public QWidget {
public:
    // The two values are held by reference and must outlive the symbol. DropTarget makes them
    // first and also lends its scale, so that the symbol grows together with the plate.
    TargetSymbol(const AnimatedValue& targeting, const AnimatedValue& bounce, std::function<double()> targetScale,
                 QWidget* parent)
        : QWidget(parent), targeting_(targeting), bounce_(bounce), targetScale_(std::move(targetScale)) {
        // Room for the bounce, so it is not cut at the widget's edge.
        const int side = static_cast<int>(std::ceil(kSide * (1 + kSymbolBounce) * kTargetedScale)) + 2;
        // 50 * 1.15 * 1.012 is 58.19, rounded up to 59; with 2 to spare the side is 61.
        setFixedSize(side, side);
        refreshColours();
    }

    // Both pictures are rendered ahead in palette colours, so they have to be made again when the
    // palette changes; painting then only fades between them.
    void refreshColours() {
        rest_ = studioSymbol("photo.badge.plus", CustomizeTheme::tertiary(palette())).pixmap(kSide, kSide);
        tinted_ = studioSymbol("photo.badge.plus", palette().color(QPalette::Highlight)).pixmap(kSide, kSide);
        update();
    }

protected:
    void changeEvent(QEvent* event) override {
        if (event->type() == QEvent::PaletteChange) refreshColours();
        QWidget::changeEvent(event);
    }
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        const double scale = StyleMotion::bounceScale(bounce_.value(), kSymbolBounce) * targetScale_();
        // On whole pixels, so the symbol at rest is as sharp as its picture.
        const QRectF target(QPointF((width() - kSide) / 2, (height() - kSide) / 2), QSizeF(kSide, kSide));
        // With a side of 61 the integer division above gives an offset of 5, not 5.5. Moving the
        // origin to the picture's centre makes it scale in place.
        painter.translate(target.center());
        painter.scale(scale, scale);
        painter.translate(-target.center());
        // Clamped because the value is used as an opacity. At 0.25 the resting picture is drawn at
        // 0.75 and the tinted one at 0.25 over it.
        const double tint = std::clamp(targeting_.value(), 0.0, 1.0);
        painter.setOpacity(1 - tint);
        painter.drawPixmap(target, rest_, QRectF(rest_.rect()));
        painter.setOpacity(tint);
        painter.drawPixmap(target, tinted_, QRectF(tinted_.rect()));
    }

private:
    static constexpr int kSide = 50; // 42 points of a light symbol font, with its margins
    const AnimatedValue& targeting_;
    const AnimatedValue& bounce_;
    std::function<double()> targetScale_;
    QPixmap rest_, tinted_;
};

// The landing's drop target: a soft rounded plate with a dashed outline, padded 26 points
// within the widget, which springs to a slightly larger, brighter look while a drag is over it.
// The plate and the symbol grow; the texts and the button keep their size, so they stay sharp.
class DropTarget : public QWidget {
public:
    static constexpr int padding = 26;

    // The bounce starts at its end value, 1, so nothing bounces when the page first appears. A
    // targeting change repaints the whole target with the symbol on it, a bounce only the symbol;
    // that callback uses symbol_, so the symbol must exist before the bounce first moves.
    explicit DropTarget(QWidget* parent = nullptr)
        : QWidget(parent), targeting_(new AnimatedValue(0, [this] { update(); }, this)),
          bounce_(new AnimatedValue(1, [this] { symbol_->update(); }, this)) {
        // setTargeted() is told whether to reduce motion and chooses between a jump and an
        // animation itself.
        targeting_->setFollowsReducedMotion(false);
        bounce_->setFollowsReducedMotion(false);
        symbol_ = new TargetSymbol(*targeting_, *bounce_, [this] { return scale(); }, this);
    }

    QWidget* symbol() const { return symbol_; }
    const AnimatedValue& targeting() const { return *targeting_; }
    const AnimatedValue& bounce() const { return *bounce_; }
    // From 1 at rest to 1.012 when targeted; halfway it is 1.006. The value is not clamped here,
    // so the size follows it even past its ends.
    double scale() const { return 1 + (kTargetedScale - 1) * targeting_->value(); }

    void setTargeted(bool targeted, bool reducesMotion) {
        if (reducesMotion) {
            // Under reduced motion the new look appears at once, and a bounce still running is
            // ended.
            targeting_->jumpTo(targeted ? 1 : 0);
            bounce_->jumpTo(1);
            return;
        }
        targeting_->animateTo(targeted ? 1 : 0, StyleMotion::Kind::settle);
        // A finished bounce rests at 1, so it is put back to 0 first; animating from 1 to 1 would
        // show nothing.
        bounce_->jumpTo(0);
        bounce_->animateTo(1, StyleMotion::Kind::hover, kBounceMilliseconds);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF plateArea = QRectF(rect()).adjusted(padding, padding, -padding, -padding);
        const double s = scale();
        // Scales about the plate's centre, so it grows evenly on all sides into the padding around
        // it.
        painter.translate(plateArea.center());
        painter.scale(s, s);
        painter.translate(-plateArea.center());
        // Opacity, line width and colour use the clamped value, so a value outside 0 to 1 shows in
        // the size alone.
        const double t = std::clamp(targeting_->value(), 0.0, 1.0);
        const double lineWidth = 1 + t;
        const QRectF outline = plateArea.adjusted(lineWidth / 2, lineWidth / 2, -lineWidth / 2, -lineWidth / 2); // inside its edge
        QPainterPath plate;
        plate.addRoundedRect(outline, 18, 18);
        const QColor quaternary = CustomizeTheme::quaternary(palette());
        // The fill's opacity goes from 0.22 to 0.5, so it is 0.36 halfway.
        painter.fillPath(plate, CustomizeTheme::withOpacity(quaternary, 0.22 + (0.5 - 0.22) * t));
        QColor tint = palette().color(QPalette::Highlight);
        tint.setAlphaF(1);
        QPen pen(CustomizeTheme::blend(quaternary, tint, t), lineWidth);
        // Qt measures dashes in pen widths, hence the division: at a width of 2 the pattern is 3.5
        // and 2.5, which is again 7 and 5 points.
        pen.setDashPattern({7 / lineWidth, 5 / lineWidth}); // 7 on, 5 off, in points
        // Any other cap would lengthen each dash by the line width and eat into the gaps.
        pen.setCapStyle(Qt::FlatCap);
        pen.setJoinStyle(Qt::MiterJoin);
        painter.setPen(pen);
        painter.drawPath(plate);
    }

private:
    AnimatedValue* targeting_;
    AnimatedValue* bounce_;
    TargetSymbol* symbol_;
};

// One recent charm: its picture and name on a plate that shows and grows under the pointer;
// a click hangs it.
class RecentTile : public QWidget {
public:
    // The entry is copied because refreshRecent() passes an element of the manager's own list,
    // which can change while the tile exists.
    RecentTile(CharmManager& charms, const CharmStudioViewModel& model, const CustomCharmEntry& entry, QWidget* parent)
        : QWidget(parent), charms_(charms), model_(model), entry_(entry), id_(CharmID::custom(entry.id)),
          hover_(new AnimatedValue(0, [this] { update(); }, this)) {
        hover_->setFollowsReducedMotion(false);
        setCursor(Qt::PointingHandCursor);
        const QString name = QString::fromStdString(entry.name);
        setToolTip(("Hang " + name + " on the rope").toHtmlEscaped());
        setAccessibleName(name);
        nameFont_ = CustomizeTheme::font(CustomizeTheme::TextStyle::caption, font());
        name_ = QFontMetrics(nameFont_).elidedText(name, Qt::ElideRight, kNameWidth);
        setAttribute(Qt::WA_Hover);
        const QFontMetrics metrics(nameFont_);
        // At least as wide as the charm and at most kNameWidth: a short name gives 64, a long one
        // is elided to fit 76.
        const int labelWidth = std::max(kCharmSide, std::min(kNameWidth, metrics.horizontalAdvance(name_)));
        // The widest label is 76 + 2 * 8 = 92. At the hover scale of 1.05 it grows 2.3 on each
        // side, which fits in the room of 3.
        setFixedSize(labelWidth + 2 * (kPadding + kTileRoom),
                     kCharmSide + kGap + metrics.height() + 2 * (kPadding + kTileRoom));
    }

    double scale() const { return 1 + (kTileHoverScale - 1) * hover_->value(); }
    const AnimatedValue& hover() const { return *hover_; }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override {
        // The click counts at the release, and only inside the tile, so dragging off before
        // letting go cancels it.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) charms_.setSelection(id_);
    }
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF label = QRectF(rect()).adjusted(kTileRoom, kTileRoom, -kTileRoom, -kTileRoom);
        const double s = scale();
        painter.translate(label.center());
        painter.scale(s, s);
        painter.translate(-label.center());
        const double h = std::clamp(hover_->value(), 0.0, 1.0);
        if (h > 0) {
            QPainterPath plate;
            plate.addRoundedRect(label, 12, 12);
            painter.fillPath(plate, CustomizeTheme::withOpacity(CustomizeTheme::quaternary(palette()), 0.45 * h));
        }
        const QRectF charm(label.center().x() - kCharmSide / 2.0, label.top() + kPadding, kCharmSide, kCharmSide);
        if (const Charm* shown = picture()) {
            painter.save();
            // The charm is painted from the origin at a given size, so the painter is moved to its
            // corner, and restored before the name is drawn.
            painter.translate(charm.topLeft());
            CharmView::paint(painter, *shown, charm.size(), kInset, false);
            painter.restore();
        }
        painter.setFont(nameFont_);
        painter.setPen(CustomizeTheme::primary(palette()));
        const QRectF text(label.left() + kPadding, charm.bottom() + kGap, label.width() - 2 * kPadding,
                          QFontMetrics(nameFont_).height());
        painter.drawText(text, Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine, name_);
    }
    void enterEvent(QEnterEvent*) override { moveHover(1); }
    void leaveEvent(QEvent*) override { moveHover(0); }

private:
    static constexpr int kCharmSide = 64, kNameWidth = 76, kPadding = 8, kGap = 6;
    static constexpr double kInset = 0.84;

    // The charm with its picture read at the size the tile draws it, never the whole picture,
    // which the store would keep for as long as the window is open (a megabyte a tile); read
    // again only when the tile is drawn larger.
    const Charm* picture() {
        // The charm is drawn at 64 * 0.84 = 53.76 points, so on a screen with a ratio of 2 this
        // asks for 107.52 pixels before rasterPixels() settles the side.
        const int side = CharmRenderer::rasterPixels(kCharmSide * kInset * devicePixelRatioF());
        // A picture read for a larger side also serves a smaller one, so moving to a screen with a
        // lower ratio reads nothing.
        if (charm_ && readSide_ >= side) return charm_.get();
        readSide_ = side;
        // Dropped before the new read, so that a failed read reaches the fallback below instead of
        // keeping the smaller picture. A fallback charm is kept like any other, which saves trying
        // the file again at every paint.
        charm_.reset();
        if (const auto file = charms_.customStore().pictureFile(entry_.id))
            if (std::optional<QImage> small = CustomCharmStore::readPicture(*file, side))
                charm_ = std::make_shared<const CustomCharm>(file->entry, std::move(*small));
        // Whatever the store makes of a charm it cannot read small.
        if (!charm_) charm_ = charms_.charm(id_);
        // When this is null, paintEvent() draws the name alone.
        return charm_.get();
    }

    void moveHover(double target) {
        // Either the model's setting or the system's is enough to skip the animation.
        if (model_.reducesMotion() || StyleMotion::systemReducesMotion()) hover_->jumpTo(target);
        else hover_->animateTo(target, StyleMotion::Kind::hover); // ease-out, 0.14 s
    }

    CharmManager& charms_;
    const CharmStudioViewModel& model_;
    CustomCharmEntry entry_;
    CharmID id_;
    CharmRef charm_;
    // The side last asked for, in pixels; 0 before the first read.
    int readSide_ = 0;
    AnimatedValue* hover_;
    QFont nameFont_;
    QString name_;
};

} // namespace

CreatePage::CreatePage(StudioContext context, CharmManager& charms, QWidget* parent)
    : QWidget(parent), context_(std::move(context)), charms_(charms) {
    setAcceptDrops(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    faces_ = new QStackedWidget(this);
    layout->addWidget(faces_);

    landing_ = new QWidget(faces_);
    auto* landingLayout = new QVBoxLayout(landing_);
    landingLayout->setContentsMargins(0, 0, 0, 0);
    landingLayout->setSpacing(0);
    auto* dropTarget = new DropTarget(landing_);
    dropTarget_ = dropTarget;
    auto* target = new QVBoxLayout(dropTarget_);
    // The plate's edge lies 26 in from the widget's, so this keeps the content 40 inside the
    // plate.
    const int inside = DropTarget::padding + 40;
    target->setContentsMargins(inside, inside, inside, inside);
    target->setSpacing(16);
    target->addStretch(1);
    target->addWidget(dropTarget->symbol(), 0, Qt::AlignHCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    texts->addWidget(StudioLabels::make("Drop an image to make a charm", CustomizeTheme::TextStyle::title,
                                        StudioLabels::Tone::primary, QFont::Medium),
                     0, Qt::AlignHCenter);
    texts->addWidget(StudioLabels::make("PNG, JPEG, WebP, HEIC or SVG. The background is removed for you. You can "
                                        "also paste an image.",
                                        CustomizeTheme::TextStyle::callout, StudioLabels::Tone::secondary),
                     0, Qt::AlignHCenter);
    target->addLayout(texts);
    auto* choose = new TovrelPrimaryButton("Choose Image\u2026", 36, dropTarget_);
    connect(choose, &QAbstractButton::clicked, this, [this] { context_.chooseAndOpen(); });
    target->addWidget(choose, 0, Qt::AlignHCenter);
    target->addStretch(1);
    landingLayout->addWidget(dropTarget_, 1);

    divider_ = new Hairline(Qt::Horizontal, landing_);
    landingLayout->addWidget(divider_);
    strip_ = new QWidget(landing_);
    auto* stripLayout = new QVBoxLayout(strip_);
    stripLayout->setContentsMargins(26, 18, 26, 18);
    stripLayout->setSpacing(10);
    stripLayout->addWidget(StudioLabels::make("Made here", CustomizeTheme::TextStyle::headline,
                                              StudioLabels::Tone::primary, QFont::DemiBold));
    auto* scroller = new QScrollArea(strip_);
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroller->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroller->setWidgetResizable(true);
    scroller->setFixedHeight(120);
    auto* tiles = new QWidget;
    tileRow_ = new QHBoxLayout(tiles);
    tileRow_->setContentsMargins(0, 0, 0, 4);
    // Each tile brings 3 of empty room on both sides, so a spacing of 12 - 2 * 3 = 6 leaves 12
    // between the visible labels.
    tileRow_->setSpacing(kTileSpacing - 2 * kTileRoom); // the tiles keep room to grow
    // Takes up the spare width so the tiles stay together at the start of the row. refreshRecent()
    // relies on it being the last item.
    tileRow_->addStretch(1);
    scroller->setWidget(tiles);
    stripLayout->addWidget(scroller);
    landingLayout->addWidget(strip_);
    faces_->addWidget(landing_);

    studio_ = new CharmStudioView(context_, faces_);
    faces_->addWidget(studio_);

    // The page's paste, live while the page is shown; a focused text field's paste comes first.
    auto* paste = new QShortcut(QKeySequence::Paste, this);
    paste->setContext(Qt::WindowShortcut);
    connect(paste, &QShortcut::activated, this, [this] { context_.paste(QApplication::clipboard()->mimeData()); });
    // Lets a click on the page take the focus from a text field, after which a paste reaches the
    // shortcut above.
    setFocusPolicy(Qt::StrongFocus);

    modelSubscription_ = context_.model.changed().subscribe([this] { refresh(); });
    charmsSubscription_ = charms_.customCharmsChanged().subscribe([this] { refreshRecent(); });
    // Sets the first state by hand, without waiting for a signal.
    refresh();
    refreshRecent();
}

void CreatePage::refresh() {
    // Runs at every model change; choosing the face already shown does nothing.
    faces_->setCurrentWidget(context_.model.hasImage() ? static_cast<QWidget*>(studio_) : landing_);
}

void CreatePage::refreshRecent() {
    // Deleting a tile also takes it out of the layout, so only the stretch is left in the row.
    for (QWidget* tile : tiles_) delete tile;
    tiles_.clear();
    const std::vector<CustomCharmEntry>& entries = charms_.customEntries();
    // Starts at the last eight entries: with 11 entries it is 3, showing 3 to 10; with eight or
    // fewer it is 0. The test comes first because the sizes are unsigned and the subtraction would
    // wrap.
    const std::size_t first = entries.size() > kRecentCount ? entries.size() - kRecentCount : 0;
    for (std::size_t i = first; i < entries.size(); ++i) {
        auto* tile = new RecentTile(charms_, context_.model, entries[i], tileRow_->parentWidget());
        // The place just before the stretch, so each tile lands after the one before it and the
        // list's order is kept.
        tileRow_->insertWidget(tileRow_->count() - 1, tile);
        tiles_.push_back(tile);
    }
    // With no tiles the divider and the strip both go, and the drop target gets the whole landing.
    divider_->setVisible(!tiles_.empty());
    strip_->setVisible(!tiles_.empty());
}

void CreatePage::setTargeted(bool targeted) {
    // Repeated calls with the same state must stop here, or each would start the bounce again.
    if (targeted == targeted_) return;
    targeted_ = targeted;
    // The cast holds because the constructor puts nothing but a DropTarget in dropTarget_; the
    // other casts of it below rest on the same fact.
    static_cast<DropTarget*>(dropTarget_)->setTargeted(targeted, context_.model.reducesMotion() ||
                                                                     StyleMotion::systemReducesMotion());
}

double CreatePage::dropTargetScale() const { return static_cast<const DropTarget*>(dropTarget_)->scale(); }

bool CreatePage::isDropTargetMoving() const {
    const auto* target = static_cast<const DropTarget*>(dropTarget_);
    // The two animations are started separately and can end at different times, so both are asked.
    return target->targeting().isAnimating() || target->bounce().isAnimating();
}

bool CreatePage::isSymbolBouncing() const { return static_cast<const DropTarget*>(dropTarget_)->bounce().isAnimating(); }

// The index counts in the current strip and must be below its size, or at() throws. A rebuilt
// strip may have another charm at the same index.
double CreatePage::tileScale(std::size_t index) const { return static_cast<const RecentTile*>(tiles_.at(index))->scale(); }

bool CreatePage::isTileMoving(std::size_t index) const {
    return static_cast<const RecentTile*>(tiles_.at(index))->hover().isAnimating();
}

void CreatePage::dragEnterEvent(QDragEnterEvent* event) {
    if (context_.model.hasImage() || !event->mimeData()->hasUrls()) return; // the studio takes its own drops
    // Qt sends the later leave and drop events only to a widget that accepted the enter. Having
    // URLs is enough here; whether one can be opened is found out at the drop.
    event->acceptProposedAction();
    setTargeted(true);
}

void CreatePage::dragLeaveEvent(QDragLeaveEvent*) { setTargeted(false); }

void CreatePage::dropEvent(QDropEvent* event) {
    // No leave event follows a drop, so the targeted look is ended here.
    setTargeted(false);
    // The result tells the drag's source whether the drop was taken.
    if (context_.openFirstSupported(event->mimeData()->urls())) {
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
}

} // namespace tovrel
