/*
 * Keeps the installation record across runs as a JSON file, with its write key held in the
 * keychain. loadOrCreate has to run first, since update and startOverIfNeverAccepted do nothing
 * without a record. Changes are made to record_ and then written by save, which replaces the whole
 * file and includes the key only while fileHoldsKey_ is set. Keychain answers come through
 * callbacks; those that touch the record compare the identity_ number they captured with the
 * present one and drop out when it has moved on.
 */
#include "Services/Registry/InstallationStore.h"

#include "Platform/AtomicFile.h"
#include "Utilities/Base64.h"
#include "Utilities/Logger.h"

#include <array>
#include <cerrno>
#include <fstream>
#include <random>
#include <sstream>
#include <sys/random.h>

namespace tovrel {

namespace {

// getrandom may deliver fewer bytes than asked or be interrupted by a signal, so the loop
// continues from what is already filled. Any other error returns false, and the caller must then
// fill the whole array another way.
bool fillRandom(std::array<std::uint8_t, 32>& bytes) {
    std::size_t filled = 0;
    while (filled < bytes.size()) {
        const ssize_t got = ::getrandom(bytes.data() + filled, bytes.size() - filled, 0);
        if (got < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        filled += std::size_t(got);
    }
    return true;
}

std::int64_t unixSeconds(SystemTime time) {
    return std::chrono::duration_cast<std::chrono::seconds>(time.time_since_epoch()).count();
}

} // namespace

InstallationStore::InstallationStore(std::filesystem::path directory, std::unique_ptr<Keychain> keychain)
    : fileURL_(std::move(directory) / "installation.json"), keychain_(std::move(keychain)) {}

InstallationStore::~InstallationStore() = default;

std::string InstallationStore::makeWriteKey() {
    std::array<std::uint8_t, 32> bytes{};
    if (!fillRandom(bytes)) {
        // std::random_device reads the kernel's generator too, through another door.
        std::random_device device;
        for (auto& byte : bytes) byte = static_cast<std::uint8_t>(device() & 0xff);
    }
    // 32 bytes encode to 44 base64 characters, the last of them "="; dropping it leaves 43, and
    // "+" and "/" become "-" and "_" so the key fits the URL alphabet.
    std::string key = base64Encode(bytes);
    std::string result;
    result.reserve(key.size());
    for (char c : key) {
        if (c == '=') continue;
        result.push_back(c == '+' ? '-' : c == '/' ? '_' : c);
    }
    return result;
}

// A file that cannot be opened or read gives none and stays where it is. Only content that fails
// to parse or decode is renamed.
std::optional<InstallationRecord> InstallationStore::read(SystemTime now) {
    std::ifstream file(fileURL_, std::ios::binary);
    if (!file) return std::nullopt;
    std::ostringstream text;
    text << file.rdbuf();
    if (file.bad()) return std::nullopt;
    try {
        const auto parsed = json::parseNested(text.str());
        // Thrown so that text that is not JSON ends in the same handler as a record that does not
        // decode.
        if (!parsed) throw DecodingError(DecodingError::Kind::dataCorrupted, "not JSON");
        return InstallationRecord::decode(*parsed);
    } catch (const std::exception&) {
        // The time in the name keeps files set aside at different seconds apart. Moving the file
        // away matters because loadOrCreate then saves a new record under the original name.
        const std::string name = "installation.corrupt-" + std::to_string(unixSeconds(now)) + ".json";
        std::error_code ignored;
        std::filesystem::rename(fileURL_, fileURL_.parent_path() / name, ignored);
        Logger::app().error("installation.json could not be read; kept as " + name);
        return std::nullopt;
    }
}

void InstallationStore::save() {
    if (!record_) return;
    std::string text;
    try {
        // dump throws on text that is not valid UTF-8. Returning from the handler leaves the
        // previous file untouched, while the record in memory keeps the change.
        text = record_->encode(fileHoldsKey_).dump(2) + "\n";
    } catch (const std::exception& error) {
        Logger::app().error(std::string("installation.json could not be written: ") + error.what());
        return;
    }
    const WriteResult written = replaceFileAtomically(fileURL_, text);
    if (!written) Logger::app().error("installation.json could not be written: " + written.error());
}

const InstallationRecord& InstallationStore::loadOrCreate(std::optional<UUID> legacyID,
                                                          const PlatformFacts::Facts& facts,
                                                          const std::string& nickname,
                                                          std::optional<SystemTime> installedAt, SystemTime now) {
    if (auto found = read(now)) {
        record_ = std::move(*found);
        // A key found in the file can be used at once, so the state is ready before the move to
        // the keychain has been answered. fileHoldsKey_ is set first so that a save in the
        // meantime does not drop the key.
        if (!record_->writeKey.empty()) {
            fileHoldsKey_ = true;
            keyState_ = KeyState::ready;
            moveFileKeyToKeychain(record_->writeKey);
        } else {
            // The record is returned with an empty writeKey if the keychain answers later; until
            // then keyState_ stays pending and callers must not submit.
            const std::uint64_t identity = identity_;
            keychain_->read([this, identity](Keychain::ReadResult result) {
                if (identity != identity_) return;
                if (result.status == Keychain::ReadStatus::found && !result.key.empty()) {
                    record_->writeKey = result.key;
                    keyKnown(KeyState::ready);
                } else if (result.status == Keychain::ReadStatus::none) {
                    // The keychain answered that it holds no key, so a new one is made. A failed
                    // read or an empty key takes the branch below instead and makes none, because
                    // a key already in use may still be there.
                    record_->writeKey = makeWriteKey();
                    storeNewKey(record_->writeKey);
                    keyKnown(KeyState::ready);
                } else {
                    Logger::app().error("The write key could not be read from the keyring; nothing is sent to the "
                                        "registry in this run.");
                    keyKnown(KeyState::unavailable);
                }
            });
        }
        // Fills in a missing installation date only; a date already recorded is kept.
        if (!record_->installedAt && installedAt) update([&](InstallationRecord& r) { r.installedAt = installedAt; });
        return *record_;
    }
    InstallationRecord record;
    record.installationId = legacyID.value_or(UUID::random());
    record.writeKey = makeWriteKey();
    record.createdAt = now;
    // Caps the date at the present: evidence two days ahead of the clock is recorded as now.
    if (installedAt) record.installedAt = std::min(*installedAt, now);
    record.nickname = nickname;
    record.platform = facts.platform;
    record.osVersion = facts.osVersion;
    record.appVersion = facts.appVersion;
    record.architecture = facts.architecture;
    record_ = std::move(record);
    // The new key is usable from memory straight away, whatever the keychain answers.
    // fileHoldsKey_ is still false here, so the save below writes the record without it.
    keyState_ = KeyState::ready;
    storeNewKey(record_->writeKey);
    save();
    Logger::app().info("Installation created: " + record_->installationId.string());
    return *record_;
}

// The state is set before the observer runs, because the observer may start a submission that
// checks it.
void InstallationStore::keyKnown(KeyState state) {
    keyState_ = state;
    if (keyStateChanged_) keyStateChanged_();
}

// The callback only logs and captures nothing of the store, so it needs no identity check.
void InstallationStore::storeNewKey(const std::string& key) {
    keychain_->store(key, [](bool stored) {
        if (!stored)
            Logger::app().error("The write key could not be stored in the keyring; it is kept for this run only.");
    });
}

// The key leaves the file only once the keychain gives it back: a keychain that takes it and
// loses it would otherwise lose the only copy.
void InstallationStore::moveFileKeyToKeychain(const std::string& key) {
    const std::uint64_t identity = identity_;
    // Storing alone does not count as success: the key is read back and compared, and only a match
    // clears fileHoldsKey_ and rewrites the file without it. Each earlier exit leaves the flag
    // set, so later saves go on writing the key.
    keychain_->store(key, [this, identity, key](bool stored) {
        if (identity != identity_) return;
        if (!stored) {
            Logger::app().error("The write key could not be stored in the keyring; installation.json keeps it.");
            return;
        }
        keychain_->read([this, identity, key](Keychain::ReadResult result) {
            if (identity != identity_) return;
            if (result.status != Keychain::ReadStatus::found || result.key != key) {
                Logger::app().error("The keyring did not give the write key back; installation.json keeps it.");
                return;
            }
            fileHoldsKey_ = false;
            save();
        });
    });
}

// Working on a copy allows the comparison that skips needless writes, and leaves the record as it
// was if `change` throws.
void InstallationStore::update(const std::function<void(InstallationRecord&)>& change) {
    if (!record_) return;
    InstallationRecord copy = *record_;
    change(copy);
    if (copy == *record_) return;
    record_ = std::move(copy);
    save();
}

bool InstallationStore::startOverIfNeverAccepted(SystemTime now) {
    if (!record_) return false;
    // Either field shows that the registry has accepted this identity, which must then be kept.
    if (record_->lastSeen || record_->uploaded) return false;
    // The copy carries over the nickname, platform facts, installation date and pending crashes;
    // what belonged to the old identity is replaced or cleared below.
    InstallationRecord fresh = *record_;
    fresh.installationId = UUID::random();
    fresh.writeKey = makeWriteKey();
    fresh.createdAt = now;
    fresh.city.reset();
    fresh.region.reset();
    fresh.country.reset();
    fresh.uploaded.reset();
    fresh.lastSeen.reset();
    record_ = std::move(fresh);
    // Turns away keychain answers still under way for the old identity. Without this, a late read
    // could put the old key into the new record.
    ++identity_;
    fileHoldsKey_ = false;
    keyState_ = KeyState::ready;
    storeNewKey(record_->writeKey);
    save();
    Logger::app().info("Installation started over: " + record_->installationId.string());
    return true;
}

} // namespace tovrel
