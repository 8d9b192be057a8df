#pragma once

#include "Models/CharmID.h"
#include "Models/CharmKind.h"
#include "Models/Charms/Charm.h"

#include <QPixmap>
#include <QString>
#include <unordered_map>

namespace tovrel {

// The small pictures of charms on the Library's cards. A built-in charm uses its preview image
// from the resources (rendered by the build); every other picture (a user's charm, a missing
// preview) is rendered live once per charm, size and look, and kept until `clear()`.
class CharmThumbnail {
public:
    static constexpr double mountSide = 106; // points
    static constexpr double mountInset = 0.78;
    static constexpr int previewPixels = 212; // twice the mount
    static QString previewFileName(CharmKind kind);

    // The picture of `charm` for a square of `side` points at `pixelRatio`, its ratio set.
    QPixmap pixmap(const CharmID& id, const Charm& charm, double side, double pixelRatio, bool dark);
    void clear() { pixmaps_.clear(); }
    std::size_t size() const { return pixmaps_.size(); }

private:
    std::unordered_map<std::string, QPixmap> pixmaps_;
};

} // namespace tovrel
