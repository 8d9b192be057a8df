#pragma once

#include <QScrollArea>

namespace tovrel {

// A horizontal row that an ordinary vertical wheel scrolls sideways: down or forward moves
// towards the end. Once the row cannot move further that way, the wheel goes on to the page.
class SidewaysScrollArea : public QScrollArea {
    Q_OBJECT
public:
    explicit SidewaysScrollArea(QWidget* parent = nullptr);

protected:
    void wheelEvent(QWheelEvent* event) override;
};

} // namespace tovrel
