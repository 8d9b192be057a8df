/*
 * Answers device queries from a list fixed at construction and appends each share to a record that
 * can be read back; nothing is sent.
 */
#pragma once

#include "Platform/SharingService.h"

namespace tovrel {

// A sharing service in memory, for tests: fixed devices, known at once, and every share recorded.
class MemorySharingService final : public SharingService {
public:
    struct Share {
        SharingDevice device;
        std::vector<std::filesystem::path> files;
        friend bool operator==(const Share&, const Share&) = default;
    };

    explicit MemorySharingService(std::vector<SharingDevice> devices = {}) : devices_(std::move(devices)) {}

    void refreshDevices() override { ++refreshes_; }
    std::vector<SharingDevice> reachableDevices() const override { return devices_; }
    // Succeeds for a device outside the list too, and does not look at the files.
    bool share(const SharingDevice& device, const std::vector<std::filesystem::path>& files) override {
        shares_.push_back({device, files});
        return true;
    }

    // Refers to the live record, so a later share changes what the caller sees.
    const std::vector<Share>& shares() const { return shares_; }
    int refreshes() const { return refreshes_; }

private:
    std::vector<SharingDevice> devices_;
    std::vector<Share> shares_;
    int refreshes_ = 0;
};

} // namespace tovrel
