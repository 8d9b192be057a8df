#pragma once

#include "Models/CharmKind.h"
#include "Utilities/Json.h"

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tovrel {

class ResourceFolder;

// A category of the Library's texts; ids equal to a collection's raw value are collections.
struct CharmCategory {
    std::string id;
    std::string name;

    friend bool operator==(const CharmCategory&, const CharmCategory&) = default;
    Json toJson() const;
    // Both keys required; other keys are ignored. Throws DecodingError.
    static CharmCategory fromJson(const Json& json);
};

// The texts of one built-in charm.
struct CharmLibraryEntry {
    std::string id;       // the CharmKind's raw value
    std::string name;     // the name in the Library
    std::string region;
    std::string category; // a category's (or collection's) id
    std::string description;
    std::vector<std::string> tags; // search words
    std::string previewImage;      // kept, never loaded here

    friend bool operator==(const CharmLibraryEntry&, const CharmLibraryEntry&) = default;
    // The kind this entry describes, or none when its id names no kind.
    std::optional<CharmKind> kind() const;
    Json toJson() const;
    // Every key required; other keys are ignored. Throws DecodingError.
    static CharmLibraryEntry fromJson(const Json& json);
};

// The root of "CharmLibrary.json".
struct CharmLibraryDocument {
    std::int64_t version = 0;
    std::vector<CharmCategory> categories;
    std::vector<CharmLibraryEntry> charms;

    friend bool operator==(const CharmLibraryDocument&, const CharmLibraryDocument&) = default;
    Json toJson() const;
    static CharmLibraryDocument fromJson(const Json& json);
};

// The texts that go with the built-in charms, loaded once at start and never changed.
class CharmLibrary {
public:
    static constexpr std::string_view kResourceName = "CharmLibrary.json";

    // The empty library.
    CharmLibrary() = default;
    explicit CharmLibrary(CharmLibraryDocument document);
    // Throws DecodingError (or Json's parse error) for bytes that are no valid document.
    static CharmLibrary fromData(std::string_view bytes);
    // The resources' document; the empty library, with an error log, when it is missing or broken.
    static CharmLibrary bundled(const ResourceFolder& resources);

    const std::vector<CharmCategory>& categories() const { return categories_; }
    // In document order, duplicates kept.
    const std::vector<CharmLibraryEntry>& entries() const { return entries_; }
    // The first entry of each id.
    const std::unordered_map<std::string, CharmLibraryEntry>& byID() const { return byID_; }
    std::optional<CharmLibraryEntry> entry(CharmKind kind) const;

private:
    std::vector<CharmCategory> categories_;
    std::vector<CharmLibraryEntry> entries_;
    std::unordered_map<std::string, CharmLibraryEntry> byID_;
};

} // namespace tovrel
