#pragma once

#include "Models/InstallationRecord.h"
#include "Services/Registry/RegistryClient.h"

#include <optional>
#include <string>

// What the installation details panel shows, derived from the registry's state and the record.
namespace tovrel::InstallationDetails {

// The registration state the panel's "Registry" row names.
enum class Status { notConfigured, upToDate, registered, willRetry, waiting };

struct State {
    const InstallationRecord* record = nullptr; // none before the store has one
    bool isConfigured = false;
    std::optional<SystemTime> lastAcceptedAt;
    std::optional<RegistryError> lastError;
};

bool isUpToDate(const State& state, SystemTime now);
// First 8 characters and last 4 of the lower-case identity, the rest bulleted; "None yet".
std::string maskedID(const InstallationRecord* record);
// City, region and country that are known, joined by ", "; "Not known yet".
std::string place(const InstallationRecord* record);
Status status(const State& state);

} // namespace tovrel::InstallationDetails
