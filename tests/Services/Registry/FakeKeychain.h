#pragma once

#include "Platform/Keychain.h"

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tovrel::test {

// A keychain in memory whose answers wait until the test lets them through with `answer()`.
struct KeychainState {
    std::optional<std::string> kept;
    bool storeFails = false;
    bool readFails = false;
    bool losesStoredKeys = false; // answers "stored" but keeps nothing
    int stores = 0;
    int reads = 0;
    std::deque<std::function<void()>> waiting;

    // Runs every waiting answer, including those they lead to.
    void answer() {
        while (!waiting.empty()) {
            auto next = std::move(waiting.front());
            waiting.pop_front();
            next();
        }
    }
};

class FakeKeychain final : public Keychain {
public:
    explicit FakeKeychain(std::shared_ptr<KeychainState> state) : state_(std::move(state)) {}

    void read(std::function<void(ReadResult)> done) override {
        ++state_->reads;
        ReadResult result;
        if (state_->readFails)
            result.status = ReadStatus::failed;
        else if (state_->kept)
            result = {ReadStatus::found, *state_->kept};
        else
            result.status = ReadStatus::none;
        state_->waiting.push_back([done = std::move(done), result] { done(result); });
    }

    void store(const std::string& key, std::function<void(bool)> done) override {
        ++state_->stores;
        const bool ok = !state_->storeFails;
        if (ok && !state_->losesStoredKeys) state_->kept = key;
        state_->waiting.push_back([done = std::move(done), ok] { done(ok); });
    }

private:
    std::shared_ptr<KeychainState> state_;
};

} // namespace tovrel::test
