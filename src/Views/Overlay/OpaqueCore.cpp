/*
 * Searches an image for one rectangle of fully opaque pixels and remembers the answers. The search
 * goes down the rows once, updating a count of opaque pixels per column and scanning those counts
 * with a stack, so its time grows with the pixel count. The caching entry point runs that search
 * only on a miss, and shares its list between threads under a mutex.
 */
#include "Views/Overlay/OpaqueCore.h"

#include <algorithm>
#include <cstddef>
#include <list>
#include <mutex>
#include <tuple>
#include <vector>

namespace tovrel::OpaqueCore {

QRect of(const QImage& image, int wide) {
    if (image.isNull()) return {};
    const int width = image.width(), height = image.height();
    // Without an alpha channel every pixel counts as opaque, so the whole image is the answer and
    // no scan is needed.
    if (!image.hasAlphaChannel()) return image.rect();
    const QImage alpha = image.convertToFormat(QImage::Format_Alpha8);
    if (alpha.isNull()) return {};
    const int middle = width / 2;
    // Each column's run of opaque pixels ending at the current row; every maximal rectangle is
    // found as a bar of that histogram taken as wide as its neighbours allow.
    std::vector<int> run(static_cast<std::size_t>(width) + 1, 0);
    std::vector<int> stack;
    stack.reserve(static_cast<std::size_t>(width) + 1);
    QRect best;
    long long bestScore = 0, bestArea = 0;
    for (int y = 0; y < height; ++y) {
        const uchar* row = alpha.constScanLine(y);
        for (int x = 0; x < width; ++x)
            run[static_cast<std::size_t>(x)] = row[x] == 255 ? run[static_cast<std::size_t>(x)] + 1 : 0;
        stack.clear();
        for (int x = 0; x <= width; ++x) {
            // The extra step at x == width has height 0, which pops every column still waiting, so
            // bars reaching the right edge are measured too.
            const int h = x < width ? run[static_cast<std::size_t>(x)] : 0;
            // Heights on the stack strictly increase. Among equal neighbours the earlier is popped
            // with too narrow a span, and the last one then gets the full width.
            while (!stack.empty() && run[static_cast<std::size_t>(stack.back())] >= h) {
                const int tall = run[static_cast<std::size_t>(stack.back())];
                stack.pop_back();
                const int left = stack.empty() ? 0 : stack.back() + 1, right = x - 1;
                if (tall == 0 || left > middle || right < middle) continue;
                const long long across = right - left + 1;
                // With `wide` 4, 10 rows by 6 columns score 40 and beat 12 by 3 at 36; columns
                // beyond `wide` only break ties through the area.
                const long long score =
                    static_cast<long long>(tall) * (wide > 0 ? std::min<long long>(across, wide) : across);
                const long long area = static_cast<long long>(tall) * across;
                if (score > bestScore || (score == bestScore && area > bestArea)) {
                    bestScore = score;
                    bestArea = area;
                    best = QRect(left, y - tall + 1, static_cast<int>(across), tall);
                }
            }
            stack.push_back(x);
        }
    }
    return best;
}

QRect kept(const QImage& image, int wide) {
    static std::mutex lock;
    // Most recently used first; each entry's image keeps its cache key from being reused.
    static std::list<std::tuple<QImage, int, QRect>> known;
    constexpr std::size_t kLimit = 64;
    {
        std::lock_guard guard(lock);
        for (auto it = known.begin(); it != known.end(); ++it) {
            if (std::get<0>(*it).cacheKey() != image.cacheKey() || std::get<1>(*it) != wide) continue;
            known.splice(known.begin(), known, it);
            return std::get<2>(*it);
        }
    }
    // Searched with the lock released, so a slow image doesn't hold up other threads' lookups; two
    // threads missing together both search and add equal entries.
    const QRect core = of(image, wide);
    std::lock_guard guard(lock);
    known.emplace_front(image, wide, core);
    if (known.size() > kLimit) known.pop_back();
    return core;
}

} // namespace tovrel::OpaqueCore
