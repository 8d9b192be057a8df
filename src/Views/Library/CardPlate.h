#pragma once

#include <QPalette>
#include <QPixmap>
#include <QRect>
#include <map>
#include <tuple>

class QPainter;

namespace tovrel {

// The selectable card plate painted straight onto a painted grid: the plate's looks at rest,
// hovered and selected, its shadow blurred once per card size and kept. Leaves the painter
// scaled for the hover lift, so what follows is drawn lifted too.
class CardPlate {
public:
    static constexpr int shadowPad = 16; // room around a plate for its blurred shadow

    void paint(QPainter& painter, const QRect& rect, double cornerRadius, bool selected, bool hovering,
               const QPalette& palette, double pixelRatio);
    std::size_t cachedShadows() const { return shadows_.size(); }

private:
    const QPixmap& shadow(QSize size, double cornerRadius, bool hovering, double pixelRatio);

    std::map<std::tuple<int, int, int, bool, int>, QPixmap> shadows_;
};

} // namespace tovrel
