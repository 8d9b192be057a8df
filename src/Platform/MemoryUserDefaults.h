#pragma once

#include "Platform/UserDefaults.h"

namespace tovrel {

// User defaults in memory, for tests: counts what would have been written and can be told to
// fail every write.
class MemoryUserDefaults final : public UserDefaults {
public:
    std::optional<Value> object(std::string_view key) const override;
    std::optional<std::string> storedText(std::string_view key) const override;
    WriteResult set(std::string_view key, Value value) override;
    WriteResult remove(std::string_view key) override;
    void registerDefaults(const std::map<std::string, Value>& defaults) override;

    // Every later write fails with `description`; an empty description makes writes succeed again.
    void failWrites(std::string description) { failure_ = std::move(description); }
    // Writes attempted so far (failed ones included).
    int writeCount() const { return writes_; }
    // The stored values, without the registered defaults.
    const std::map<std::string, Value, std::less<>>& stored() const { return values_; }

private:
    WriteResult written();

    std::map<std::string, Value, std::less<>> values_;
    std::map<std::string, Value, std::less<>> registered_;
    std::string failure_;
    int writes_ = 0;
};

} // namespace tovrel
