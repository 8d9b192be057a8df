#include "Models/Charms/SVGArtworkSource.h"

#include "Models/Charms/CollectionCharmCatalog.h"
#include "Utilities/ResourceFolder.h"
#include "Utilities/VectorImage.h"

#include <system_error>

namespace tovrel {

std::optional<std::filesystem::path> SVGArtworkSource::directory() const {
    if (const auto* path = std::get_if<std::filesystem::path>(&backend_)) return *path;
    return ResourceFolder::shared()->file("Charms");
}

std::shared_ptr<VectorImage> SVGArtworkSource::vectorImage(CharmKind kind) const {
    const auto base = directory();
    if (!base) return nullptr;
    const auto name = CollectionCharmCatalog::sourceFileName(kind);
    if (!name) return nullptr;
    // The stored name is UTF-8 text, used as it is: one optional folder and a file name.
    const std::filesystem::path file = *base / std::filesystem::path(*name);
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) return nullptr;
    return std::make_shared<VectorImage>(VectorImage::Source::file(file));
}

} // namespace tovrel
