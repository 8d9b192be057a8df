/*
 * Paints the checkerboard and rope previews and clips them to the rounded stage around them. The
 * stage's radius is stored as a property on the stage widget, and painting code finds it by
 * walking up the parents. The rope preview works as a loop: a timer ticks the driver, the driver's
 * snapshot signal schedules a repaint, and paintEvent() draws the latest snapshot, while the pause
 * signal stops and starts the timer. The driver is configured at the first show; sizes and charms
 * reach it only after that.
 */
#include "Views/Studio/StudioPreviewWidgets.h"

#include "Models/Charms/CustomCharm.h"
#include "Views/Studio/StudioSymbols.h"
#include "Views/Overlay/RopeCanvasView.h"

#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QToolButton>

namespace tovrel {

namespace {

constexpr double kRopeAspect = 0.9; // width to height
constexpr int kFrameMilliseconds = 16;

// The cache key identifies a bitmap's content without comparing pixels. Null and charms of other
// types give 0, so setCharm() also compares metrics and tests for null.
qint64 pictureKey(const CharmRef& charm) {
    const auto* custom = dynamic_cast<const CustomCharm*>(charm.get());
    return custom ? custom->bitmap().cacheKey() : 0;
}

constexpr const char* kStageRadius = "tovrelPreviewStageRadius";

} // namespace

void markPreviewStage(QWidget* stage, double radius) { stage->setProperty(kStageRadius, radius); }

void clipToPreviewStage(QPainter& painter, const QWidget* widget) {
    // The walk starts at the widget itself and the nearest marked stage wins; with none among the
    // parents the painter stays unclipped.
    for (const QWidget* stage = widget; stage; stage = stage->parentWidget()) {
        const QVariant radius = stage->property(kStageRadius);
        if (!radius.isValid()) continue;
        // One pixel inside the stage, clear of its border; the radius shrinks by the same 1, so 12
        // becomes 11 and the curves stay parallel.
        const QRectF inside = QRectF(stage->rect()).adjusted(1, 1, -1, -1);
        QPainterPath shape;
        // Moves the shape into the widget's coordinates. For a page at (1, 1) in the stage, the
        // stage's origin maps to (-1, -1), so the shape's corner at (1, 1) lands on (0, 0).
        shape.addRoundedRect(inside.translated(widget->mapFrom(stage, QPoint(0, 0))), radius.toDouble() - 1,
                             radius.toDouble() - 1);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setClipPath(shape);
        return;
    }
}

CheckerboardView::CheckerboardView(double cell, QWidget* parent) : QWidget(parent), cell_(cell) {
    // The clipped corners are left unpainted, so Qt must go on drawing what lies behind the
    // widget.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void CheckerboardView::setImage(std::optional<QImage> image) {
    image_ = std::move(image);
    update();
}

void CheckerboardView::paintBoard(QPainter& painter, QSizeF size, double cell) {
    painter.fillRect(QRectF(QPointF(0, 0), size), QColor::fromRgbF(0.92f, 0.92f, 0.92f));
    QPainterPath squares;
    // Even rows start at 0 and odd rows one cell in, with steps of two cells: for a cell of 8 that
    // is 0, 16, 32 and then 8, 24, 40. The cell must be above zero, or the loops would not end.
    int row = 0;
    for (double y = 0; y < size.height(); y += cell, ++row)
        for (double x = (row % 2 == 0) ? 0 : cell; x < size.width(); x += 2 * cell) squares.addRect(x, y, cell, cell);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(squares, QColor::fromRgbF(0.8f, 0.8f, 0.8f));
}

void CheckerboardView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    clipToPreviewStage(painter, this);
    paintBoard(painter, size(), cell_);
    if (!image_ || image_->isNull()) return;
    const QRectF area = QRectF(rect()).adjusted(12, 12, -12, -12);
    // The padding takes 24 in each direction, so a smaller widget has no room for the picture and
    // shows the board alone.
    if (area.width() <= 0 || area.height() <= 0) return;
    // Scales up as well as down: a 400 by 200 picture in a 200 by 200 area becomes 200 by 100,
    // centred with 50 free above and below.
    const QSizeF fitted = QSizeF(image_->size()).scaled(area.size(), Qt::KeepAspectRatio);
    const QRectF target(area.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, *image_);
}

StudioRopePreview::StudioRopePreview(CharmRef charm, bool reducesMotion, QWidget* parent)
    : QWidget(parent), charm_(std::move(charm)), reducesMotion_(reducesMotion), swing_(new QToolButton(this)) {
    setAccessibleName("Rope preview");
    frames_.setInterval(kFrameMilliseconds);
    frames_.setTimerType(Qt::PreciseTimer);
    // The driver gets seconds since clock_ was started, with the fraction kept by dividing by
    // 1000.0: 1500 ms gives 1.5.
    connect(&frames_, &QTimer::timeout, this, [this] { driver_.tick(clock_.elapsed() / 1000.0); });
    clock_.start();
    // The timer is not started here; followPause() does that, on this signal or at the first show.
    paused_ = driver_.pausedChanged().subscribe([this] { followPause(); });
    snapshot_ = driver_.snapshotChanged().subscribe([this] { update(); });
    swing_->setText("Swing");
    swing_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    swing_->setIcon(studioSymbol("arrow.left.arrow.right", Qt::white));
    swing_->setToolTip("Give the rope a push");
    swing_->setAutoRaise(true);
    connect(swing_, &QToolButton::clicked, this, [this] { driver_.swing(); });
    refreshSwing();
}

QRectF StudioRopePreview::canvasRect() const {
    // The rope stage keeps its aspect ratio of 0.9, fitted into the panel's stage.
    const QSizeF fitted = QSizeF(kRopeAspect, 1).scaled(QSizeF(size()), Qt::KeepAspectRatio);
    return QRectF(QPointF((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
}

void StudioRopePreview::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Hiding and showing the widget again keeps the rope as it is; only the first show configures
    // the driver.
    if (configured_) return;
    configured_ = true;
    const QRectF canvas = canvasRect();
    driver_.configure({canvas.width(), canvas.height()}, charm_, reducesMotion_, 1, false);
    followPause();
    update();
}

void StudioRopePreview::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const QRectF canvas = canvasRect();
    // Before the first show there is nothing to resize, as showEvent() takes the size current at
    // that time.
    if (configured_) driver_.resize({canvas.width(), canvas.height()});
    swing_->adjustSize();
    swing_->move(width() - swing_->width() - 8, height() - swing_->height() - 8);
}

void StudioRopePreview::setCharm(CharmRef charm) {
    // Both comparisons need the old charm, so they must come before the move. The panel calls this
    // on every model change, and a change that touches neither metrics nor picture then leaves the
    // driver alone.
    const bool metricsChanged = (charm ? std::optional(charm->metrics()) : std::nullopt) !=
                                (charm_ ? std::optional(charm_->metrics()) : std::nullopt);
    const bool pictureChanged = pictureKey(charm) != pictureKey(charm_) || (charm == nullptr) != (charm_ == nullptr);
    charm_ = std::move(charm);
    refreshSwing();
    // A charm set before the first show is only stored; showEvent() passes it on.
    if (configured_ && (metricsChanged || pictureChanged)) driver_.setCharm(charm_);
}

void StudioRopePreview::setReducesMotion(bool value) {
    if (value == reducesMotion_) return;
    reducesMotion_ = value;
    driver_.setReducesMotion(value);
    refreshSwing();
}

void StudioRopePreview::refreshSwing() { swing_->setEnabled(charm_ && !reducesMotion_); }

// Keeps the frame timer running only while the driver is not paused. The isActive() test matters
// because start() on a running timer would begin its interval again.
void StudioRopePreview::followPause() {
    if (driver_.isPaused()) {
        frames_.stop();
    } else if (!frames_.isActive()) {
        frames_.start();
    }
}

void StudioRopePreview::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    clipToPreviewStage(painter, this);
    painter.fillRect(rect(), QColor(kStageGrey, kStageGrey, kStageGrey));
    const QRectF canvas = canvasRect();
    // From here the origin is the canvas corner; the clip set earlier does not move with it.
    painter.translate(canvas.topLeft());
    painter.setRenderHint(QPainter::Antialiasing);
    RopeCanvasView view;
    view.snapshot = driver_.snapshot();
    view.charmSlots = {driver_.layers()};
    view.draw(painter, canvas.size());
}

} // namespace tovrel
