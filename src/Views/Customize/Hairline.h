#pragma once

#include <QWidget>

namespace tovrel {

// A one-point rule in the text colour at low opacity, across or along its parent.
class Hairline : public QWidget {
    Q_OBJECT
public:
    explicit Hairline(Qt::Orientation orientation, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace tovrel
