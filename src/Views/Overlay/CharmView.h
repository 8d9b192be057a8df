#pragma once

#include "Models/Charms/Charm.h"
#include "Utilities/Geometry.h"

#include <QPainter>
#include <QSizeF>
#include <QWidget>

namespace tovrel {

// One charm on its own, as the Library, the studio and the other windows show it: the whole
// picture (a picture of several figures: its lowest figure), upright, in a circle of `inset` ×
// half the view's shorter side.
class CharmView : public QWidget {
public:
    explicit CharmView(CharmRef charm, double inset = 0.84, QWidget* parent = nullptr);

    const CharmRef& charm() const { return charm_; }
    void setCharm(CharmRef charm);
    void setDarkAppearance(bool dark);

    struct Circle {
        Point center;
        double radius = 0;
    };
    // Where the charm is drawn in a view of `size`.
    static Circle circle(QSizeF size, double inset);
    // What the view paints: the charm in that circle, at full opacity. Without `keepsImages` its
    // sprites are made for this draw alone (see DrawingContext).
    static void paint(QPainter& painter, const Charm& charm, QSizeF size, double inset, bool dark,
                      bool keepsImages = true);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CharmRef charm_;
    double inset_;
    bool dark_ = false;
};

} // namespace tovrel
