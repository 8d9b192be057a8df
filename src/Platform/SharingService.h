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

// Sends files to the user's other devices (KDE Connect on the session bus). Main thread only;
// nothing here waits for the service.
class SharingService {
public:
    virtual ~SharingService() = default;

    // Asks the service again which paired devices can be reached; the answer arrives later, on
    // the main thread, and replaces `reachableDevices()`.
    virtual void refreshDevices() = 0;
    // The paired devices that could be reached at the last answer; empty before the first
    // answer and when the service is not there.
    virtual std::vector<SharingDevice> reachableDevices() const = 0;
    // Hands each file to the device, in order; false when nothing could be handed over. A
    // refusal that the service sends later is logged.
    virtual bool share(const SharingDevice& device, const std::vector<std::filesystem::path>& files) = 0;
};

} // namespace tovrel
