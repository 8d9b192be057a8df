#pragma once

#include "Platform/AppFolders.h"
#include "Platform/UserDefaults.h"
#include "Utilities/Json.h"

#include <filesystem>
#include <memory>
#include <mutex>

namespace tovrel {

// User defaults kept as one JSON document of keys. Flags, numbers and texts are stored as JSON
// values, data as {"data": base64}, dates as {"date": seconds since 1970}. Every change rewrites
// the document through a temporary file renamed over the old one; the flush to the disk runs
// on a background thread and is coalesced, so no change waits for the disk.
class FileUserDefaults final : public UserDefaults {
public:
    static constexpr const char* kFileName = "defaults.json";

    // The program's standard user defaults, in its configuration folder.
    explicit FileUserDefaults(const AppFolders& folders);
    // Reads `file`. A file that is not a readable document is moved aside to the same name
    // with ".corrupt" appended, logged, and the defaults start empty.
    explicit FileUserDefaults(std::filesystem::path file);
    ~FileUserDefaults() override;

    std::optional<Value> object(std::string_view key) const override;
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
    mutable std::mutex mutex_;
    Json document_ = Json::object();
    std::map<std::string, Value, std::less<>> registered_;
    std::unique_ptr<Flusher> flusher_;
};

} // namespace tovrel
