#pragma once

#include "Models/InstallationRecord.h"
#include "Platform/Keychain.h"
#include "Utilities/PlatformFacts.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tovrel {

// Owns "installation.json" and the one in-memory installation record: loads or creates it, writes
// every change at once (only when something changed), sets an unreadable file aside, and keeps
// the write key in the keychain, never in the file. Main thread only.
class InstallationStore {
public:
    // Whether the record's write key can be used for a submission.
    enum class KeyState {
        pending,     // the keychain has not answered yet
        ready,       // `record()->writeKey` holds the key
        unavailable, // the keychain could not be read: this run submits nothing
    };

    InstallationStore(std::filesystem::path directory, std::unique_ptr<Keychain> keychain);
    ~InstallationStore();
    InstallationStore(const InstallationStore&) = delete;
    InstallationStore& operator=(const InstallationStore&) = delete;

    const std::filesystem::path& fileURL() const { return fileURL_; }
    const std::optional<InstallationRecord>& record() const { return record_; }
    KeyState keyState() const { return keyState_; }

    // Called whenever the key state or the record changes through the keychain's answers.
    void setKeyStateChanged(std::function<void()> observer) { keyStateChanged_ = std::move(observer); }

    // Reads the record, or makes and saves a new one (with `legacyID` as its identity when given).
    const InstallationRecord& loadOrCreate(std::optional<UUID> legacyID, const PlatformFacts::Facts& facts,
                                           const std::string& nickname, std::optional<SystemTime> installedAt,
                                           SystemTime now);

    // Runs `change` on a copy of the record and saves the copy when it differs.
    void update(const std::function<void(InstallationRecord&)>& change);

    // A fresh identity and key in place of one the registry has never accepted; whether it did.
    bool startOverIfNeverAccepted(SystemTime now);

    // 43 characters of unpadded base64url from 32 random bytes.
    static std::string makeWriteKey();

private:
    std::optional<InstallationRecord> read(SystemTime now);
    void save();
    void keyKnown(KeyState state);
    void storeNewKey(const std::string& key);
    void moveFileKeyToKeychain(const std::string& key);

    std::filesystem::path fileURL_;
    std::optional<InstallationRecord> record_;
    KeyState keyState_ = KeyState::pending;
    // The file still carries the key: saves keep it there until the keychain holds it for sure.
    bool fileHoldsKey_ = false;
    std::function<void()> keyStateChanged_;
    // Answers that arrive after the identity changed belong to the old one.
    std::uint64_t identity_ = 0;
    std::unique_ptr<Keychain> keychain_; // last: goes first, so no answer outlives the store
};

} // namespace tovrel
