/*
 * Animates the looks of painted cards by storing one optional motion per channel for each moving
 * card. change compares two states and starts or drops motions, look turns the stored motions into
 * amounts at the current time, and tick removes finished ones and reports the affected keys for
 * repainting. The timer starts with the first motion and stops once moving_ is empty.
 */
#include "Views/Library/CardMotions.h"

#include <QElapsedTimer>
#include <algorithm>

namespace tovrel {

namespace {

using Kind = StyleMotion::Kind;
bool ropeChangeAnimated = false;

double on(bool flag) {
    return flag ? 1 : 0;
}

qint64 steadyMilliseconds() {
    static QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return clock.elapsed();
}

} // namespace

CardMotions::CardMotions(Frame onFrame, QObject* parent)
    : QObject(parent), onFrame_(std::move(onFrame)), clock_(steadyMilliseconds) {
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(16);
    connect(&timer_, &QTimer::timeout, this, &CardMotions::tick);
}

// The star shows for a favorite or while the pointer is over the card, so hovering over a resting
// favorite leaves its amount at 1 and starts no star motion.
CardLook CardMotions::endLook(const CardState& s) {
    return {on(s.hovering), on(s.selected), on(s.favorite || s.hovering), on(s.onRope)};
}

// A motion from 0.4 to 1 is at 0.7 when its curve gives 0.5. A zero duration counts as finished,
// which also avoids dividing by zero.
double CardMotions::Motion::at(qint64 now) const {
    const double progress = duration > 0 ? static_cast<double>(now - start) / duration : 1;
    if (progress >= 1) return to;
    return from + (to - from) * curve.valueForProgress(std::max(0.0, progress));
}

CardLook CardMotions::look(const std::string& key, const CardState& state) const {
    CardLook look = endLook(state);
    if (moving_.empty()) return look;
    const auto found = moving_.find(key);
    if (found == moving_.end()) return look;
    const qint64 now = clock_();
    double* amounts[] = {&look.hover, &look.selection, &look.star, &look.badge};
    for (std::size_t i = 0; i < found->second.size(); ++i) {
        if (found->second[i]) *amounts[i] = found->second[i]->at(now);
    }
    return look;
}

void CardMotions::start(Motions& motions, Channel channel, double from, double to, std::optional<Kind> kind) {
    std::optional<Motion>& slot = motions[static_cast<std::size_t>(channel)];
    if (!kind) {
        slot.reset();
        return;
    }
    slot = Motion{from, to, clock_(), StyleMotion::durationMilliseconds(*kind), StyleMotion::curve(*kind)};
}

void CardMotions::change(const std::string& key, const CardState& before, const CardState& after) {
    if (before == after) return;
    // Starting from the look on screen rather than the old state's end keeps an interrupted motion
    // smooth: a card left at hover 0.6 runs from 0.6 back to 0.
    const CardLook from = look(key, before), to = endLook(after);
    const bool reduce = StyleMotion::systemReducesMotion();
    Motions motions = moving_.contains(key) ? moving_[key] : Motions{};
    const auto motionFor = [&](Channel channel, double was, double will, std::optional<Kind> kind) {
        // A change that ends where the card already stands still clears a motion in flight;
        // otherwise the card would go on to the old target.
        if (was != will || motions[static_cast<std::size_t>(channel)])
            start(motions, channel, was, will, was == will ? std::nullopt : kind);
    };
    const std::optional<Kind> none;
    if (before.hovering != after.hovering)
        motionFor(Channel::hover, from.hover, to.hover, reduce ? none : Kind::hover);
    if (before.selected != after.selected)
        motionFor(Channel::selection, from.selection, to.selection, reduce ? none : Kind::settle);
    // The star's fade has no reduced variant.
    if (from.star != to.star) motionFor(Channel::star, from.star, to.star, Kind::hover);
    if (before.onRope != after.onRope)
        motionFor(Channel::badge, from.badge, to.badge,
                  AnimatedRopeChange::active() ? std::optional(Kind::settle) : none);
    if (std::none_of(motions.begin(), motions.end(), [](const auto& m) { return m.has_value(); })) {
        moving_.erase(key);
    } else {
        moving_[key] = motions;
        if (!timer_.isActive()) timer_.start();
    }
}

void CardMotions::tick() {
    const qint64 now = clock_();
    std::vector<std::string> moved;
    moved.reserve(moving_.size());
    for (auto it = moving_.begin(); it != moving_.end();) {
        // Noted before any removal, so a card whose motions just ended gets one last repaint at
        // its end look.
        moved.push_back(it->first);
        for (auto& motion : it->second) {
            if (motion && now - motion->start >= motion->duration) motion.reset();
        }
        const bool still =
            std::none_of(it->second.begin(), it->second.end(), [](const auto& m) { return m.has_value(); });
        it = still ? moving_.erase(it) : std::next(it);
    }
    // Stopped before the callback runs, so a motion that the callback starts can restart the
    // timer.
    if (moving_.empty()) timer_.stop();
    if (onFrame_ && !moved.empty()) onFrame_(moved);
}

// Saves the outer value for the destructor to put back, so nested scopes work as long as they end
// in reverse order.
AnimatedRopeChange::AnimatedRopeChange(bool animated) : previous_(ropeChangeAnimated) {
    ropeChangeAnimated = animated;
}
AnimatedRopeChange::~AnimatedRopeChange() {
    ropeChangeAnimated = previous_;
}
bool AnimatedRopeChange::active() {
    return ropeChangeAnimated;
}

} // namespace tovrel
