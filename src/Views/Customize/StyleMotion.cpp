/*
 * Supplies easing curves and durations for each kind of motion, and AnimatedValue, which moves one
 * number with them. animateTo picks a duration and an easing, run starts a linear progress from 0
 * to 1, and each tick maps that progress onto the way from from_ to target_ and then calls
 * onChange_.
 */
#include "Views/Customize/StyleMotion.h"

#include <QSignalBlocker>
#include <QVariantAnimation>
#include <cmath>
#include <numbers>

namespace tovrel {

namespace {
// Shared by the whole program and read when a run starts; changing it does not stop animations
// already under way.
bool reducesMotion = false;
// setCustomType takes a plain function pointer, so each spring needs its own function without
// captures.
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

// Half a sine wave, back at 1 on both ends: with height 0.2 it gives 1.2 at progress 0.5 and about
// 1.14 at 0.25.
double StyleMotion::bounceScale(double progress, double height) {
    return progress <= 0 || progress >= 1 ? 1 : 1 + height * std::sin(std::numbers::pi * progress);
}

bool StyleMotion::systemReducesMotion() { return reducesMotion; }
void StyleMotion::setSystemReducesMotion(bool reduces) { reducesMotion = reduces; }

AnimatedValue::AnimatedValue(double initial, std::function<void()> onChange, QObject* parent)
    : QObject(parent), value_(initial), target_(initial), onChange_(std::move(onChange)),
      animation_(new QVariantAnimation(this)) {
    // The animation runs its progress linearly; the easing maps it onto the way to the target.
    animation_->setStartValue(0.0);
    animation_->setEndValue(1.0);
    connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        const double progress = v.toDouble();
        // The last tick takes the target itself, since an easing need not end at exactly 1.
        value_ = progress >= 1 ? target_ : from_ + (target_ - from_) * easing_(progress);
        if (onChange_) onChange_();
    });
}

void AnimatedValue::animateTo(double target, StyleMotion::Kind kind, int easeOutMilliseconds) {
    // A positive duration overrides the kind, which is then ignored.
    if (easeOutMilliseconds > 0) {
        const QEasingCurve out(QEasingCurve::OutQuad);
        run(target, easeOutMilliseconds, [out](double p) { return out.valueForProgress(p); });
        return;
    }
    const QEasingCurve curve = StyleMotion::curve(kind);
    run(target, StyleMotion::durationMilliseconds(kind), [curve](double p) { return curve.valueForProgress(p); });
}

void AnimatedValue::animateTo(double target, const DampedSpring& spring) {
    run(target, static_cast<int>(std::lround(spring.settlingTime() * 1000)), [spring](double p) { return spring.eased(p); });
}

void AnimatedValue::run(double target, int milliseconds, std::function<double(double)> easing) {
    // Repeating the current target must not restart the easing. A value stopped short of its
    // target passes this test and can set off again.
    if (target == target_ && (isAnimating() || value_ == target)) return;
    target_ = target;
    animation_->stop();
    if ((followsReducedMotion_ && StyleMotion::systemReducesMotion()) || milliseconds <= 0) {
        jumpTo(target);
        return;
    }
    // Starting from the present value keeps a change of direction smooth: sent back to 0 while at
    // 0.4, it sets out from 0.4.
    from_ = value_;
    easing_ = std::move(easing);
    // A new duration re-reads the old progress and starting rewinds it to 0, where the value
    // already is: no change to tell, and none inside the caller's own call.
    const QSignalBlocker quiet(animation_);
    animation_->setDuration(milliseconds);
    animation_->start();
}

void AnimatedValue::jumpTo(double target) {
    // Without the stop, the next tick would overwrite the value set here.
    animation_->stop();
    target_ = target;
    if (value_ == target) return;
    value_ = target;
    // Comes last, so the callback sees the final state and may start another run.
    if (onChange_) onChange_();
}

bool AnimatedValue::isAnimating() const { return animation_->state() == QAbstractAnimation::Running; }

} // namespace tovrel
