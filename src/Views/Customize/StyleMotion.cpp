#include "Views/Customize/StyleMotion.h"

#include <QVariantAnimation>
#include <cmath>
#include <numbers>

namespace tovrel {

namespace {
bool reducesMotion = false;
qreal pressEasing(qreal progress) { return StyleMotion::pressSpring.eased(progress); }
qreal settleEasing(qreal progress) { return StyleMotion::settleSpring.eased(progress); }
} // namespace

QEasingCurve StyleMotion::curve(Kind kind) {
    QEasingCurve curve(QEasingCurve::OutQuad);
    if (kind == Kind::press) curve.setCustomType(pressEasing);
    if (kind == Kind::settle) curve.setCustomType(settleEasing);
    return curve;
}

int StyleMotion::durationMilliseconds(Kind kind) {
    switch (kind) {
    case Kind::press: return static_cast<int>(std::lround(pressSpring.settlingTime() * 1000));
    case Kind::settle: return static_cast<int>(std::lround(settleSpring.settlingTime() * 1000));
    case Kind::hover: return hoverMilliseconds;
    }
    return hoverMilliseconds;
}

double StyleMotion::bounceScale(double progress, double height) {
    return progress <= 0 || progress >= 1 ? 1 : 1 + height * std::sin(std::numbers::pi * progress);
}

bool StyleMotion::systemReducesMotion() { return reducesMotion; }
void StyleMotion::setSystemReducesMotion(bool reduces) { reducesMotion = reduces; }

AnimatedValue::AnimatedValue(double initial, std::function<void()> onChange, QObject* parent)
    : QObject(parent), value_(initial), target_(initial), onChange_(std::move(onChange)),
      animation_(new QVariantAnimation(this)) {
    connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        value_ = v.toDouble();
        if (onChange_) onChange_();
    });
}

void AnimatedValue::animateTo(double target, StyleMotion::Kind kind, int easeOutMilliseconds) {
    if (target == target_ && (isAnimating() || value_ == target)) return;
    target_ = target;
    animation_->stop();
    if (followsReducedMotion_ && StyleMotion::systemReducesMotion()) {
        jumpTo(target);
        return;
    }
    animation_->setStartValue(value_);
    animation_->setEndValue(target);
    if (easeOutMilliseconds > 0) {
        animation_->setEasingCurve(QEasingCurve::OutQuad);
        animation_->setDuration(easeOutMilliseconds);
    } else {
        animation_->setEasingCurve(StyleMotion::curve(kind));
        animation_->setDuration(StyleMotion::durationMilliseconds(kind));
    }
    animation_->start();
}

void AnimatedValue::jumpTo(double target) {
    animation_->stop();
    target_ = target;
    if (value_ == target) return;
    value_ = target;
    if (onChange_) onChange_();
}

bool AnimatedValue::isAnimating() const { return animation_->state() == QAbstractAnimation::Running; }

} // namespace tovrel
