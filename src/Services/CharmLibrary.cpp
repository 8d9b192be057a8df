/*
 * Reads the charms' texts from JSON into plain structs and indexes them by id. Decoding is strict
 * and throws at the first missing key or wrong type, so a document is taken whole or not at all.
 * Only the bundled loader turns such failures into a log line and an empty library, which lets the
 * program go on without texts.
 */
#include "Services/CharmLibrary.h"

#include "Utilities/Logger.h"
#include "Utilities/ResourceFolder.h"

#include <fstream>
#include <sstream>

namespace tovrel {

namespace {

std::vector<std::string> requireStrings(const Json& object, const char* key) {
    const Json& list = json::require(object, key);
    if (!list.is_array()) throw DecodingError(DecodingError::Kind::typeMismatch, std::string(key) + " is not an array");
    std::vector<std::string> strings;
    for (const Json& item : list) {
        if (!item.is_string())
            throw DecodingError(DecodingError::Kind::typeMismatch, std::string(key) + " holds a non-string");
        strings.push_back(item.get<std::string>());
    }
    return strings;
}

// T needs a static fromJson. One bad item throws and so rejects the whole list.
template <class T> std::vector<T> requireList(const Json& object, const char* key) {
    const Json& list = json::require(object, key);
    if (!list.is_array()) throw DecodingError(DecodingError::Kind::typeMismatch, std::string(key) + " is not an array");
    std::vector<T> items;
    for (const Json& item : list)
        items.push_back(T::fromJson(item));
    return items;
}

} // namespace

Json CharmCategory::toJson() const { return {{"id", id}, {"name", name}}; }

CharmCategory CharmCategory::fromJson(const Json& json) {
    return {json::requireString(json, "id"), json::requireString(json, "name")};
}

// The raw value is matched on demand, so an entry with an unknown id still loads and stays in the
// list.
std::optional<CharmKind> CharmLibraryEntry::kind() const { return fromRawValue<CharmKind>(id); }

Json CharmLibraryEntry::toJson() const {
    return {{"id", id},   {"name", name},           {"region", region},
            {"category", category}, {"description", description}, {"tags", tags},
            {"previewImage", previewImage}};
}

// The values fill the struct by position, so their order must follow the field declarations; two
// swapped strings would still compile.
CharmLibraryEntry CharmLibraryEntry::fromJson(const Json& json) {
    return {json::requireString(json, "id"),          json::requireString(json, "name"),
            json::requireString(json, "region"),      json::requireString(json, "category"),
            json::requireString(json, "description"), requireStrings(json, "tags"),
            json::requireString(json, "previewImage")};
}

Json CharmLibraryDocument::toJson() const {
    Json categoryList = Json::array();
    for (const auto& category : categories)
        categoryList.push_back(category.toJson());
    Json charmList = Json::array();
    for (const auto& entry : charms)
        charmList.push_back(entry.toJson());
    return {{"version", version}, {"categories", categoryList}, {"charms", charmList}};
}

// Any integer version is accepted, but 1.0 is refused as a floating-point number. CharmLibrary
// doesn't keep the value.
CharmLibraryDocument CharmLibraryDocument::fromJson(const Json& json) {
    const Json& version = json::require(json, "version");
    if (!version.is_number_integer())
        throw DecodingError(DecodingError::Kind::typeMismatch, "version is not an integer");
    return {version.get<std::int64_t>(), requireList<CharmCategory>(json, "categories"),
            requireList<CharmLibraryEntry>(json, "charms")};
}

CharmLibrary::CharmLibrary(CharmLibraryDocument document)
    : categories_(std::move(document.categories)), entries_(std::move(document.charms)) {
    // Reads the member, since document.charms has been moved from. try_emplace leaves an existing
    // key alone, which is how the first entry of an id wins.
    for (const CharmLibraryEntry& entry : entries_)
        byID_.try_emplace(entry.id, entry);
}

CharmLibrary CharmLibrary::fromData(std::string_view bytes) {
    return CharmLibrary(CharmLibraryDocument::fromJson(Json::parse(bytes)));
}

CharmLibrary CharmLibrary::bundled(const ResourceFolder& resources) {
    const std::filesystem::path path = resources.file(kResourceName);
    // With an error code, a path that can't be examined counts as missing instead of throwing
    // outside the try block.
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        Logger::app().error("CharmLibrary.json is missing from the bundle.");
        return CharmLibrary();
    }
    try {
        std::ifstream file(path, std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        // A file that would not open leaves the stream failed; throwing sends it to the same log
        // line as bad JSON.
        if (!file) throw std::runtime_error("the file could not be read");
        return fromData(text.str());
    } catch (const std::exception& failure) {
        Logger::app().error(std::string("CharmLibrary.json is unreadable: ") + failure.what());
        return CharmLibrary();
    }
}

// Returns a copy, so the caller's texts don't depend on the library's lifetime. In an empty
// library every kind gives none.
std::optional<CharmLibraryEntry> CharmLibrary::entry(CharmKind kind) const {
    const auto found = byID_.find(std::string(rawValue(kind)));
    if (found == byID_.end()) return std::nullopt;
    return found->second;
}

} // namespace tovrel
