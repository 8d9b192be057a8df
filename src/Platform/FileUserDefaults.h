#pragma once

#include "Platform/AppFolders.h"
#include "Platform/UserDefaults.h"
#include "Utilities/Json.h"

#include <cstddef>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

namespace tovrel {

// User defaults kept as one JSON document of keys, each value in its JSON form (UserDefaultsJson),
// one key a line. Every change rewrites the document through a temporary file renamed over the
// old one; the flush to the disk runs on a background thread and is coalesced, so no change
// waits for the disk.
class FileUserDefaults final : public UserDefaults {
public:
    static constexpr const char* kFileName = "defaults.json";
    // The most that is read: a document of the program is a few KiB.
    static constexpr std::size_t kMaximumBytes = 4u * 1024 * 1024;

    // The program's standard user defaults, in its configuration folder.
    explicit FileUserDefaults(const AppFolders& folders);
    // Reads `file`. What is there but is no readable document (not a regular file or a link to
    // one, over kMaximumBytes, not a JSON object, nested too deeply) is moved aside to the first
    // free name of `file` + ".corrupt", ".corrupt-2", ".corrupt-3" ..., logged once, and the
    // defaults start empty. When it cannot be moved aside, no write ever replaces it.
    explicit FileUserDefaults(std::filesystem::path file);
    ~FileUserDefaults() override;

    std::optional<Value> object(std::string_view key) const override;
    std::optional<std::string> storedText(std::string_view key) const override;
    WriteResult set(std::string_view key, Value value) override;
    WriteResult remove(std::string_view key) override;
    void registerDefaults(const std::map<std::string, Value>& defaults) override;

    const std::filesystem::path& file() const { return file_; }
    // Blocks until every stored document has been flushed to the disk.
    void synchronize();

private:
    class Flusher;
    WriteResult store();

    std::filesystem::path file_;
    // Why nothing may be written, when the file holds an unreadable document that stayed.
    std::string blocked_;
    mutable std::mutex mutex_;
    Json document_ = Json::object();
    std::map<std::string, Value, std::less<>> registered_;
    std::unique_ptr<Flusher> flusher_;
};

} // namespace tovrel
