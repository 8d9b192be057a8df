#pragma once

#include "Models/CustomizeSection.h"

#include <QWidget>
#include <functional>

namespace tovrel {

// The sidebar's list of the four sections: a row per section with its icon and title; clicking
// a row, or the arrow keys while it has focus, chooses that section.
class SectionList : public QWidget {
    Q_OBJECT
public:
    static constexpr int rowHeight = 30; // points

    explicit SectionList(std::function<void(CustomizeSection)> choose, QWidget* parent = nullptr);

    void setSelected(CustomizeSection section);
    CustomizeSection selected() const { return selected_; }
    QRect rowRect(CustomizeSection section) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    std::function<void(CustomizeSection)> choose_;
    CustomizeSection selected_ = CustomizeSection::library;
    int hovered_ = -1;
};

} // namespace tovrel
