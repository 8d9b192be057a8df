#pragma once

#include <QStringList>
#include <QWidget>
#include <functional>

namespace tovrel {

// One choice among a few options, drawn as adjoining segments. Clicks and the arrow keys choose;
// `onChoose` hears only the user's choices, never `setCurrentIndex`.
class SegmentedPicker : public QWidget {
    Q_OBJECT
public:
    static constexpr int height = 24; // points

    SegmentedPicker(const QString& accessibleName, QStringList options, int maximumWidth,
                    std::function<void(int)> onChoose, QWidget* parent = nullptr);

    int currentIndex() const { return current_; }
    void setCurrentIndex(int index);
    const QStringList& options() const { return options_; }
    QRect segmentRect(int index) const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void choose(int index);

    QStringList options_;
    int maximumWidth_;
    std::function<void(int)> onChoose_;
    int current_ = 0;
};

} // namespace tovrel
