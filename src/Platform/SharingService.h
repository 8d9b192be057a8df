#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace tovrel {

// A device that files can be sent to.
struct SharingDevice {
    std::string id;   // the service's identifier of the device
    std::string name; // what the user calls it; outside text, shown as plain text

    friend bool operator==(const SharingDevice&, const SharingDevice&) = default;
};

// Sends files to the user's other devices (KDE Connect on the session bus). Main thread only.
class SharingService {
public:
    virtual ~SharingService() = default;

    // Paired devices that can be reached now; empty when the service is not there.
    virtual std::vector<SharingDevice> reachableDevices() = 0;
    // Hands each file to the device, in order; false when the service refused or is gone.
    virtual bool share(const SharingDevice& device, const std::vector<std::filesystem::path>& files) = 0;
};

} // namespace tovrel
