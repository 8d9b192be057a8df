/*
 * Shows one charm hanging on a rope and runs frames only while the driver is not paused. The
 * driver is configured once, as soon as the widget is shown with a real size; until then a new
 * charm is merely kept and a nudge only recorded. From then on the timer ticks the driver, the
 * driver's signals ask for repaints, and paintEvent() draws its current snapshot and layers.
 */
#include "Views/Customize/AboutHero.h"

#include "Models/IntroTable.h"
#include "Views/Customize/CustomizeTheme.h"
#include "Views/Overlay/RopeAppearance.h"
#include "Views/Overlay/RopeCanvasView.h"

#include <QPainter>
#include <QTimer>

namespace tovrel {

AboutHero::AboutHero(Options options, CharmRef charm, const MonotonicClock& clock, DesktopSettings* desktop,
                     QWidget* parent)
    : QWidget(parent), options_(options), charm_(std::move(charm)), clock_(clock), desktop_(desktop),
      timer_(new QTimer(this)) {
    setFixedHeight(int(options_.height));
    if (!options_.playsEntrance) setMaximumWidth(int(narrowWidth));
    timer_->setInterval(frameMilliseconds);
    timer_->setTimerType(Qt::PreciseTimer);
    connect(timer_, &QTimer::timeout, this, &AboutHero::frame);
    // The subscriptions are declared after driver_ in the class, so they are destroyed before it.
    paused_ = driver_.pausedChanged().subscribe([this] { followPause(); });
    snapshot_ = driver_.snapshotChanged().subscribe([this] { update(); });
    layers_ = driver_.layersChanged().subscribe([this] { update(); });
    if (desktop_)
        desktopChanged_ = desktop_->changed().subscribe([this] {
            // Before configuration nothing needs passing on, as configureOnce() reads the flag
            // itself.
            if (configured_) driver_.setReducesMotion(desktop_->reducesMotion());
        });
    updateAccessibleName();
}

bool AboutHero::reducesMotion() const { return desktop_ && desktop_->reducesMotion(); }

bool AboutHero::isTicking() const { return timer_->isActive(); }

QSize AboutHero::sizeHint() const {
    return {options_.playsEntrance ? 360 : 158, int(options_.height)};
}

void AboutHero::setCharm(const CharmRef& charm) {
    // A different object with the same id counts as the same charm. Going from a charm to none, or
    // back, counts as a change.
    const bool same = charm_ && charm && charm_->id() == charm->id();
    if (same || (!charm_ && !charm)) return;
    charm_ = charm;
    updateAccessibleName();
    if (configured_) driver_.setCharm(charm_);
}

void AboutHero::setNudge(std::int64_t nudge) {
    if (nudge == nudge_) return;
    // Recorded before the checks, so a nudge that came under reduced motion is not made up for
    // when the same number is set again later.
    nudge_ = nudge;
    if (reducesMotion() || !configured_) return;
    driver_.swing();
}

void AboutHero::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    configureOnce();
}

void AboutHero::configureOnce() {
    if (configured_ || width() <= 0 || height() <= 0) return;
    configured_ = true;
    driver_.configure(Size{double(width()), double(height())}, charm_, reducesMotion(), options_.charmSize, true);
    // The entrance needs a configured driver, and plays just for charms listed for it.
    if (options_.playsEntrance && charm_ && IntroTable::isEntranceCharm(charm_->id())) driver_.playEntrance();
    // Sets the timer from the driver's present state, whether or not configuring it sent a pause
    // signal.
    followPause();
}

void AboutHero::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (configured_) driver_.resize(Size{double(width()), double(height())});
    else if (isVisible()) configureOnce();
}

void AboutHero::followPause() {
    if (driver_.isPaused()) {
        timer_->stop();
    } else if (!timer_->isActive()) {
        timer_->start();
    }
}

void AboutHero::frame() {
    driver_.tick(clock_.now());
    // Qt merges this with the updates asked for by the driver's signals into one paint.
    update();
}

void AboutHero::paintEvent(QPaintEvent*) {
    ++framesPainted_;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    RopeCanvasView canvas;
    canvas.snapshot = driver_.snapshot();
    canvas.charmSlots = {driver_.layers()};
    canvas.ropeAppearance = appearance(options_.ropeStyle);
    canvas.ropeStyleLayers = {RopeStyleLayer{options_.ropeStyle, 1.0}};
    canvas.glow = GlowLevel::soft;
    canvas.darkAppearance = CustomizeTheme::isDark(palette());
    canvas.draw(painter, QSizeF(width(), height()));
}

void AboutHero::updateAccessibleName() {
    const QString name = charm_ ? QString::fromStdString(charm_->displayName()) : QString();
    setAccessibleName(QStringLiteral("%1, hanging on a rope").arg(name));
}

} // namespace tovrel
