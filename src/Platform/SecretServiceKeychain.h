#pragma once

#include "Platform/Keychain.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

namespace tovrel {

// The write key in the desktop's keyring through the Secret Service (libsecret): one item of the
// schema "com.tovrel.WriteKey" whose attribute "application" is the bundle identifier. Every
// call runs on a worker thread, so nothing on the main thread waits for the keyring. A service
// that does not answer within `serviceBound` counts as a failure; once it has answered, a
// prompt to unlock the keyring is waited for as long as the user takes.
//
// With no Secret Service on the session bus (neither running nor activatable) the key is kept
// in the file "write-key" (mode 0600) of the data folder instead; once a keyring is there, the
// file's key moves into it and the file goes as soon as the keyring gives the key back.
class SecretServiceKeychain final : public Keychain {
public:
    SecretServiceKeychain(std::string bundleIdentifier, std::filesystem::path dataFolder,
                          std::chrono::milliseconds serviceBound = std::chrono::seconds(5));
    ~SecretServiceKeychain() override;

    void read(std::function<void(ReadResult)> done) override;
    void store(const std::string& key, std::function<void(bool stored)> done) override;

    static constexpr const char* kSchemaName = "com.tovrel.WriteKey";
    static constexpr const char* kFallbackFileName = "write-key";

private:
    struct Worker;
    std::shared_ptr<Worker> worker_;
};

} // namespace tovrel
