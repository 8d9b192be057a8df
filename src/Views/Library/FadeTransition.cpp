#include "Views/Library/FadeTransition.h"

#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QPointer>
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

namespace tovrel {

namespace {

constexpr const char* kFadeName = "tovrelFadeIn"; // marks the effects `fadeIn` puts on

bool effectAbove(const QWidget* widget) {
    for (const QWidget* w = widget->parentWidget(); w; w = w->parentWidget())
        if (w->graphicsEffect()) return true;
    return false;
}

bool effectBelow(const QWidget* widget) {
    const auto children = widget->findChildren<QWidget*>();
    return std::any_of(children.begin(), children.end(), [](const QWidget* w) { return w->graphicsEffect() != nullptr; });
}

// The widget and its children as drawn, on a transparent ground.
QPixmap picture(QWidget* widget) {
    const qreal ratio = widget->devicePixelRatioF();
    QPixmap pixmap(widget->size() * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    widget->render(&pixmap, QPoint(), QRegion(), QWidget::DrawChildren);
    return pixmap;
}

} // namespace

void settleFades(QWidget* widget) {
    if (!widget) return;
    for (QWidget* w : widget->findChildren<QWidget*>()) {
        if (w->graphicsEffect() && w->graphicsEffect()->objectName() == QLatin1String(kFadeName)) w->setGraphicsEffect(nullptr);
    }
}

FadingSnapshot* FadingSnapshot::fadeOut(QWidget* widget, StyleMotion::Kind kind) {
    if (!widget || !widget->isVisible() || !widget->parentWidget()) return nullptr;
    auto* snapshot = new FadingSnapshot(widget, 0, widget->grab());
    snapshot->opacity_->animateTo(0, kind);
    return snapshot;
}

FadingSnapshot* FadingSnapshot::fadeOut(QWidget* widget, const DampedSpring& spring, double drift) {
    if (!widget || !widget->isVisible() || !widget->parentWidget()) return nullptr;
    // Only what the widget draws, over whatever lies behind it.
    auto* snapshot = new FadingSnapshot(widget, drift, picture(widget));
    snapshot->opacity_->animateTo(0, spring);
    return snapshot;
}

FadingSnapshot::FadingSnapshot(QWidget* widget, double drift, QPixmap picture)
    : QWidget(widget->parentWidget()), picture_(std::move(picture)), drift_(drift),
      opacity_(new AnimatedValue(
          1,
          [this] {
              update();
              if (opacity_->value() == opacity_->target()) deleteLater();
          },
          this)) {
    // Whoever fades it decided whether the motion runs: it runs to the end.
    opacity_->setFollowsReducedMotion(false);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(widget->geometry().adjusted(0, 0, 0, static_cast<int>(std::ceil(drift))));
    show();
    raise();
}

void FadingSnapshot::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const double opacity = std::clamp(opacity_->value(), 0.0, 1.0);
    p.setOpacity(opacity);
    p.drawPixmap(QPointF(0, drift_ * (1 - opacity)), picture_);
}

namespace {

// Opacity, and a shift downwards that shrinks as the widget becomes opaque.
class RisingOpacityEffect final : public QGraphicsOpacityEffect {
public:
    RisingOpacityEffect(double rise, QObject* parent) : QGraphicsOpacityEffect(parent), rise_(rise) {}

    QRectF boundingRectFor(const QRectF& rect) const override { return rect.adjusted(0, 0, 0, rise_); }

protected:
    void draw(QPainter* painter) override {
        if (rise_ <= 0) {
            QGraphicsOpacityEffect::draw(painter);
            return;
        }
        QPoint offset;
        const QPixmap picture = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::NoPad);
        painter->save();
        painter->setOpacity(painter->opacity() * opacity());
        painter->drawPixmap(QPointF(offset) + QPointF(0, rise_ * (1 - opacity())), picture);
        painter->restore();
    }

private:
    double rise_;
};

// Fades `widget` in through an effect of its own, moved by `start`; the effect comes off when opaque.
void appear(QWidget* widget, double rise, const std::function<void(AnimatedValue&)>& start) {
    if (!widget) return;
    // Qt cannot paint an opacity effect inside another one: next to an effect the widget simply
    // appears. A fade of its own already running is replaced.
    const QGraphicsEffect* own = widget->graphicsEffect();
    if ((own && own->objectName() != QLatin1String(kFadeName)) || effectAbove(widget) || effectBelow(widget)) return;
    auto* effect = new RisingOpacityEffect(rise, widget);
    effect->setObjectName(kFadeName);
    effect->setOpacity(0);
    widget->setGraphicsEffect(effect);
    // The effect owns the value; it is taken off on a later turn, not inside the motion's own signal.
    auto value = std::make_shared<AnimatedValue*>(nullptr);
    QPointer<QWidget> target(widget);
    *value = new AnimatedValue(
        0,
        [value, effect, target] {
            const AnimatedValue* v = *value;
            effect->setOpacity(std::clamp(v->value(), 0.0, 1.0));
            if (v->value() != v->target() || !target) return;
            QMetaObject::invokeMethod(
                target,
                [target, still = QPointer<QGraphicsOpacityEffect>(effect)] {
                    if (target && still && target->graphicsEffect() == still) target->setGraphicsEffect(nullptr);
                },
                Qt::QueuedConnection);
        },
        effect);
    (*value)->setFollowsReducedMotion(false);
    start(**value);
}

} // namespace

void fadeIn(QWidget* widget, StyleMotion::Kind kind) {
    appear(widget, 0, [kind](AnimatedValue& v) { v.animateTo(1, kind); });
}

void riseIn(QWidget* widget, const DampedSpring& spring, double rise) {
    appear(widget, rise, [spring](AnimatedValue& v) { v.animateTo(1, spring); });
}

} // namespace tovrel
