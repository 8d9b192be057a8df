#pragma once

#include "Utilities/ChangeSignal.h"

namespace tovrel {

// What the Customize window's import button needs of the import coordinator and the charm
// manager: start the open-panel import, and whether an import is under way.
class ImageImporting {
public:
    virtual ~ImageImporting() = default;
    // Returns at once; the coordinator runs its panel and reports problems itself.
    virtual void importFromOpenPanel() = 0;
    virtual bool isImporting() const = 0;
    // Notified after `isImporting` changed.
    virtual ChangeSignal& importingChanged() = 0;
};

} // namespace tovrel
