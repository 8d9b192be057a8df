#pragma once

#include "Platform/SubjectDetector.h"

#include <filesystem>
#include <mutex>

namespace tovrel {

// Subject detection by the detector module, loaded the first time a picture is looked at: the
// libraries the detection runs on cost memory only from then on, not on every run. Detection
// does not run (none) when the module cannot be loaded.
class LoadedSubjectDetector final : public SubjectDetector {
public:
    explicit LoadedSubjectDetector(std::filesystem::path module);
    // The module installed with the running program: lib/ beside its bin/.
    static std::filesystem::path besideProgram();

    std::optional<std::vector<QImage>> instanceMasks(const QImage& picture) override;

private:
    using Entry = bool (*)(const QImage&, std::vector<QImage>&);

    std::filesystem::path module_;
    std::once_flag loading_;
    Entry entry_ = nullptr;
};

} // namespace tovrel
