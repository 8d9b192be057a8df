#pragma once

#include <functional>
#include <string>

namespace tovrel {

// The place that keeps the installation's write key between runs. Both operations answer later,
// on the main thread, never from inside the call; an answer never arrives after the keychain is
// destroyed.
class Keychain {
public:
    enum class ReadStatus {
        found,  // `key` holds the kept key
        none,   // the keychain answered and keeps no key
        failed, // no answer (an error, a locked keyring that stayed locked, a silent service)
    };
    struct ReadResult {
        ReadStatus status = ReadStatus::failed;
        std::string key;
    };

    virtual ~Keychain() = default;

    virtual void read(std::function<void(ReadResult)> done) = 0;
    // Keeps `key` in place of any earlier one; answers whether it was kept.
    virtual void store(const std::string& key, std::function<void(bool stored)> done) = 0;
};

} // namespace tovrel
