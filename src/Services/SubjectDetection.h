#pragma once

#include <QImage>
#include <optional>
#include <vector>

namespace tovrel {

// The subjects found in one picture and their rendered cut-outs.
struct SubjectDetection {
    int instanceCount = 0;       // subjects the detector reported
    // Entry 0 shows all subjects together, then one entry per subject in detection order; a
    // subject whose cut-out failed to render has none, so the entries after it move up.
    std::vector<QImage> cutouts;

    static SubjectDetection empty() { return {}; }
    bool hasSubject() const { return instanceCount > 0; }
    // All subjects without an instance; instance n (from 1) is entry n; none past the list.
    std::optional<QImage> cutout(std::optional<int> instance) const;
    // How many single subjects can be chosen: the cut-outs after the first.
    int choosableSubjects() const { return cutouts.empty() ? 0 : static_cast<int>(cutouts.size()) - 1; }
};

} // namespace tovrel
