#pragma once

#include "Models/CharmKind.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <variant>

namespace tovrel {

class VectorImage;

// Where the built-in artwork files are: the resources' "Charms" folder, or a given folder.
class SVGArtworkSource {
public:
    struct Bundle {
        friend constexpr bool operator==(const Bundle&, const Bundle&) = default;
    };
    using Backend = std::variant<std::filesystem::path, Bundle>; // a directory, or the bundle

    explicit SVGArtworkSource(Backend backend) : backend_(std::move(backend)) {}

    // The bundle's artwork: what the built-in charms are made from.
    static SVGArtworkSource resolveDefault() { return SVGArtworkSource(Bundle{}); }
    static SVGArtworkSource directory(std::filesystem::path folder) {
        return SVGArtworkSource(std::move(folder));
    }

    const Backend& backend() const { return backend_; }
    // The artwork folder: the given directory, or "Charms" in the application's resources.
    std::optional<std::filesystem::path> directory() const;

    // A new picture of the kind's file when that file exists; nothing is loaded yet, and each
    // call makes a new picture.
    std::shared_ptr<VectorImage> vectorImage(CharmKind kind) const;

    friend bool operator==(const SVGArtworkSource&, const SVGArtworkSource&) = default;

private:
    Backend backend_;
};

} // namespace tovrel
