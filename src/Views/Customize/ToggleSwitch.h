#pragma once

#include <QAbstractButton>

namespace tovrel {

class AnimatedValue;

// A labelled switch: the label at the leading edge, the switch at the trailing edge. Only the
// switch takes clicks; Space toggles it while it has focus. `clicked` is the user's change.
class ToggleSwitch : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int trackWidth = 36, trackHeight = 20; // points

    explicit ToggleSwitch(const QString& label, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QRect trackRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;
    void checkStateSet() override;
    void nextCheckState() override;

private:
    AnimatedValue* knob_;
};

} // namespace tovrel
