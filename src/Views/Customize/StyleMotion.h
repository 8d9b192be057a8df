#pragma once

#include "Views/Customize/DampedSpring.h"

#include <QEasingCurve>
#include <QObject>
#include <functional>

class QVariantAnimation;

namespace tovrel {

// The three shared motions of the windows' styles, and the system's reduced-motion flag that
// switches them off (the program's own motion setting does not reach the styles).
namespace StyleMotion {

enum class Kind { press, hover, settle };

inline constexpr DampedSpring pressSpring{0.24, 0.72};
inline constexpr DampedSpring settleSpring{0.34, 0.8};
inline constexpr int hoverMilliseconds = 140;

QEasingCurve curve(Kind kind);
int durationMilliseconds(Kind kind);

// A symbol's bounce: it grows to 1 + `height` and back once as `progress` runs from 0 to 1.
double bounceScale(double progress, double height);

// The system's flag as the windows see it; set by whoever follows the desktop's settings.
bool systemReducesMotion();
void setSystemReducesMotion(bool reduces);

} // namespace StyleMotion

// A number that moves to its targets with one of the shared motions, or jumps there while the
// system reduces motion. `onChange` runs after each new value (a repaint, usually).
class AnimatedValue : public QObject {
    Q_OBJECT
public:
    AnimatedValue(double initial, std::function<void()> onChange, QObject* parent);

    double value() const { return value_; }
    double target() const { return target_; }
    // Moves to `target` with `kind`; an ease-out of `easeOutMilliseconds` instead when given.
    void animateTo(double target, StyleMotion::Kind kind, int easeOutMilliseconds = 0);
    // Moves to `target` along a spring of the caller's own, over its settling time.
    void animateTo(double target, const DampedSpring& spring);
    void jumpTo(double target);
    bool isAnimating() const;
    // Some motions run whatever the system's flag says (their pages say so).
    void setFollowsReducedMotion(bool follows) { followsReducedMotion_ = follows; }

private:
    void run(double target, int milliseconds, std::function<double(double)> easing);

    double value_;
    double from_ = 0;
    double target_;
    std::function<double(double)> easing_;
    std::function<void()> onChange_;
    QVariantAnimation* animation_;
    bool followsReducedMotion_ = true;
};

} // namespace tovrel
