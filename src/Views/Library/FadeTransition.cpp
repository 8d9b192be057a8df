#include "Views/Library/FadeTransition.h"

#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QPointer>
#include <algorithm>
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

} // namespace

void settleFades(QWidget* widget) {
    if (!widget) return;
    for (QWidget* w : widget->findChildren<QWidget*>()) {
        if (w->graphicsEffect() && w->graphicsEffect()->objectName() == QLatin1String(kFadeName)) w->setGraphicsEffect(nullptr);
    }
}

FadingSnapshot* FadingSnapshot::fadeOut(QWidget* widget, StyleMotion::Kind kind) {
    if (!widget || !widget->isVisible() || !widget->parentWidget()) return nullptr;
    return new FadingSnapshot(widget, kind);
}

FadingSnapshot::FadingSnapshot(QWidget* widget, StyleMotion::Kind kind)
    : QWidget(widget->parentWidget()), picture_(widget->grab()),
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
    setGeometry(widget->geometry());
    show();
    raise();
    opacity_->animateTo(0, kind);
}

void FadingSnapshot::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setOpacity(std::clamp(opacity_->value(), 0.0, 1.0));
    p.drawPixmap(0, 0, picture_);
}

void fadeIn(QWidget* widget, StyleMotion::Kind kind) {
    if (!widget) return;
    // Qt cannot paint an opacity effect inside another one: next to an effect the widget simply
    // appears. A fade of its own already running is replaced.
    const QGraphicsEffect* own = widget->graphicsEffect();
    if ((own && own->objectName() != QLatin1String(kFadeName)) || effectAbove(widget) || effectBelow(widget)) return;
    auto* effect = new QGraphicsOpacityEffect(widget);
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
    (*value)->animateTo(1, kind);
}

} // namespace tovrel
