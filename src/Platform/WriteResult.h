#pragma once

#include <string>

namespace tovrel {

// The outcome of a write: success, or a failure with a sentence that says what went wrong.
class [[nodiscard]] WriteResult {
public:
    static WriteResult success() { return WriteResult(true, {}); }
    static WriteResult failure(std::string description) { return WriteResult(false, std::move(description)); }

    bool ok() const { return ok_; }
    explicit operator bool() const { return ok_; }
    // Why the write failed; empty on success.
    const std::string& error() const { return error_; }

private:
    WriteResult(bool ok, std::string error) : ok_(ok), error_(std::move(error)) {}
    bool ok_;
    std::string error_;
};

} // namespace tovrel
