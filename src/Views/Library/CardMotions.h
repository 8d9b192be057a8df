#pragma once

#include "Views/Customize/StyleMotion.h"

#include <QObject>
#include <QTimer>
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace tovrel {

// What a painted card shows of its state: each amount runs from 0 (off) to 1 (on); a spring's
// amount may overshoot a little on its way.
struct CardLook {
    double hover = 0, selection = 0, star = 0, badge = 0;
    friend bool operator==(const CardLook&, const CardLook&) = default;
};

struct CardState {
    bool selected = false, onRope = false, favorite = false, hovering = false;
    friend bool operator==(const CardState&, const CardState&) = default;
};

// The motions of the cards of one painted grid, kept only for the cards that move: hover and
// the hover lift ease out (not under reduced motion), the selection springs (not under reduced
// motion), the star fades (always), the rope badge scales and fades when the change came within
// an animated change of the rope. The frame timer runs only while something moves.
class CardMotions : public QObject {
    Q_OBJECT
public:
    enum class Channel { hover, selection, star, badge };
    using Clock = std::function<qint64()>; // milliseconds

    // `onFrame` repaints the cards whose look moved in this frame.
    using Frame = std::function<void(const std::vector<std::string>& keys)>;
    explicit CardMotions(Frame onFrame, QObject* parent = nullptr);
    void setClock(Clock clock) { clock_ = std::move(clock); }

    // The card's state changed from `before` to `after`: starts the motions that change asks for.
    void change(const std::string& key, const CardState& before, const CardState& after);
    // The card's look now; a card that does not move shows its state's end look.
    CardLook look(const std::string& key, const CardState& state) const;
    static CardLook endLook(const CardState& state);
    bool isMoving(const std::string& key) const { return moving_.contains(key); }
    bool isMoving() const { return !moving_.empty(); }
    bool timerRuns() const { return timer_.isActive(); }
    // One frame: drops what has arrived, repaints, stops the timer once all is still.
    void tick();

private:
    struct Motion {
        double from, to;
        qint64 start;
        int duration;
        QEasingCurve curve;
        double at(qint64 now) const;
    };
    using Motions = std::array<std::optional<Motion>, 4>;
    void start(Motions& motions, Channel channel, double from, double to,
               std::optional<StyleMotion::Kind> kind);

    Frame onFrame_;
    Clock clock_;
    QTimer timer_;
    std::unordered_map<std::string, Motions> moving_;
};

// A change of the rope made within the rope's own motion (the strip's spring): cards that gain
// or lose their badge during it show the badge's transition. Main thread only.
class AnimatedRopeChange {
public:
    explicit AnimatedRopeChange(bool animated);
    ~AnimatedRopeChange();
    AnimatedRopeChange(const AnimatedRopeChange&) = delete;
    AnimatedRopeChange& operator=(const AnimatedRopeChange&) = delete;
    static bool active();

private:
    bool previous_;
};

} // namespace tovrel
