#pragma once

#include <QWidget>
#include <functional>

class QLabel;

namespace tovrel {

class DraftSlider;

// The Appearance page's slider: its title above, a caption at each end.
class LabeledSlider : public QWidget {
    Q_OBJECT
public:
    LabeledSlider(const QString& title, double minimum, double maximum, const QString& leading, const QString& trailing,
                  std::function<double()> read, std::function<void(double)> write, QWidget* parent = nullptr);

    DraftSlider* slider() const { return slider_; }
    void refresh();

protected:
    void changeEvent(QEvent* event) override;

private:
    DraftSlider* slider_;
};

// A labelled row with a numeric read-out at its end: the title, the slider, the caller's
// description of the value.
class SliderRow : public QWidget {
    Q_OBJECT
public:
    SliderRow(const QString& title, std::function<QString(double)> describe, double minimum, double maximum,
              std::function<double()> read, std::function<void(double)> write,
              std::function<void(bool)> onEditingChanged = {}, QWidget* parent = nullptr);

    DraftSlider* slider() const { return slider_; }
    void refresh();

private:
    void describeValue();

    std::function<QString(double)> describe_;
    DraftSlider* slider_;
    QLabel* readout_;
};

} // namespace tovrel
