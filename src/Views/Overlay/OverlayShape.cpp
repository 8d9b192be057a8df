/*
 * Turns the visible pixels of an image into rectangles by collecting the runs of each row and
 * stretching downwards those that the next row repeats exactly.
 */
#include "Views/Overlay/OverlayShape.h"

#include <cstdint>

namespace tovrel {

std::vector<X11Overlay::IntRect> drawnRectangles(const QImage& frame) {
    // This format gives one 32-bit word per pixel with alpha in the top byte, which the shifts by
    // 24 rely on.
    const QImage image = frame.format() == QImage::Format_ARGB32_Premultiplied
                             ? frame
                             : frame.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    std::vector<X11Overlay::IntRect> done;
    std::vector<X11Overlay::IntRect> open; // runs of the previous row, still growing downwards
    std::vector<X11Overlay::IntRect> runs;
    for (int y = 0; y < image.height(); ++y) {
        runs.clear();
        const auto* row = reinterpret_cast<const std::uint32_t*>(image.constScanLine(y));
        for (int x = 0; x < image.width();) {
            if ((row[x] >> 24) == 0) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < image.width() && (row[x] >> 24) != 0)
                ++x;
            runs.push_back({start, y, x - start, 1});
        }
        std::vector<X11Overlay::IntRect> next;
        std::size_t i = 0;
        for (const X11Overlay::IntRect& run : runs) {
            // Both lists are sorted by x, so one pass pairs them; a rectangle starting left of
            // this run has no continuation and is finished.
            while (i < open.size() && open[i].x < run.x)
                done.push_back(open[i++]);
            // A run at x 3, width 5, in rows 0 and 1 becomes {3, 0, 5, 2}; with width 6 in row 1
            // it starts a new rectangle.
            if (i < open.size() && open[i].x == run.x && open[i].width == run.width) {
                X11Overlay::IntRect grown = open[i++];
                ++grown.height;
                next.push_back(grown);
            } else {
                next.push_back(run);
            }
        }
        while (i < open.size())
            done.push_back(open[i++]);
        open.swap(next);
    }
    done.insert(done.end(), open.begin(), open.end());
    return done;
}

} // namespace tovrel
