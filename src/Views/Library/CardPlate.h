#pragma once

#include <QColor>
#include <QPalette>
#include <QPixmap>
#include <QPointF>
#include <QRect>
#include <functional>
#include <map>
#include <tuple>

class QPainter;

namespace tovrel {

// The selectable card plate painted straight onto a painted grid: each look (rest, hovered,
// selected) with its blurred shadow drawn once per card size and palette and kept, so a card at
// rest costs one picture per frame; a card between looks blends the pictures of the looks it
// moves between. Leaves the painter scaled for the hover lift, so what follows is drawn lifted too.
class CardPlate {
public:
    static constexpr int shadowPad = 16; // room around a plate for its blurred shadow

    // A picture that every card shows at one place over its plate, laid into the kept pictures so
    // it costs no drawing of its own; `at` is from the card's top-left corner, in points. It is
    // made only for a plate's picture, so nothing keeps it otherwise; equal keys make the same
    // picture.
    struct Inlay {
        std::function<QPixmap()> picture;
        qint64 key = 0;
        QPointF at;
    };

    // `selection` and `hover` run from 0 (off) to 1 (on).
    void paint(QPainter& painter, const QRect& rect, double cornerRadius, double selection, double hover,
               const QPalette& palette, double pixelRatio, const Inlay* inlay = nullptr);
    std::size_t cachedPictures() const { return pictures_.size(); }

private:
    using Key = std::tuple<int, int, int, bool, bool, int, QRgb, QRgb, QRgb, qint64, int, int>;
    const QPixmap& picture(QSize size, double cornerRadius, bool selected, bool hovering, const QPalette& palette,
                           double pixelRatio, const Inlay* inlay);

    std::map<Key, QPixmap> pictures_;
};

} // namespace tovrel
