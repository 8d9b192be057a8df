#include "Services/SettingsStore.h"

#include "Utilities/Logger.h"

#include <exception>

namespace tovrel {

SettingsStore::SettingsStore(UserDefaults& defaults, std::string storageKey)
    : defaults_(defaults), storageKey_(std::move(storageKey)) {
    if (const WriteResult removed = defaults_.remove(kLegacyWeatherKey); !removed)
        Logger::settings().error("Could not remove the legacy weather setting: " + removed.error());
    if (auto loaded = load()) {
        storage_ = std::move(*loaded);
    } else {
        isFirstRun_ = true;
    }
}

std::optional<AppSettings> SettingsStore::load() {
    UserDefaults::Data kept;
    if (const auto data = defaults_.data(storageKey_)) {
        try {
            // Invalid JSON, a number beyond the double range and a malformed strict key all land here.
            return AppSettings::decode(Json::parse(data->begin(), data->end()));
        } catch (const std::exception&) {
        }
        kept = *data;
    } else if (const auto text = defaults_.storedText(storageKey_)) {
        // Something that is not the document's stored form (a plain object, a string, bad
        // base64) is kept too: the first change would otherwise write over it unseen.
        kept.assign(text->begin(), text->end());
    } else {
        return std::nullopt;
    }
    Logger::settings().error("Unreadable settings kept at " + backupKey() + "; using defaults.");
    if (const WriteResult stored = defaults_.setData(backupKey(), kept); !stored)
        Logger::settings().error("Could not keep the unreadable settings: " + stored.error());
    if (const WriteResult removed = defaults_.remove(storageKey_); !removed)
        Logger::settings().error("Could not remove the unreadable settings: " + removed.error());
    return std::nullopt;
}

void SettingsStore::setSettings(AppSettings settings) {
    if (settings == storage_) return;
    storage_ = std::move(settings);
    // Written before the observers hear of it: an observer that updates the settings in turn
    // writes its newer document after this one, never before.
    persist(storage_);
    changed_.notify();
}

void SettingsStore::update(const std::function<void(AppSettings&)>& change) {
    AppSettings working = storage_;
    change(working);
    EntranceIntroduction::noteChoice(storage_, working);
    setSettings(std::move(working));
}

void SettingsStore::save() {
    persist(storage_);
    isFirstRun_ = false;
}

void SettingsStore::persist(const AppSettings& settings) {
    std::string bytes;
    try {
        // Text that is not UTF-8 is written with replacement characters, as it would read anyway.
        bytes = settings.encode().dump(-1, ' ', false, Json::error_handler_t::replace);
    } catch (const std::exception& error) {
        // A number JSON cannot hold: nothing is written and the document stays in memory; the
        // next change that encodes writes it whole.
        Logger::settings().error(std::string("Failed to persist settings: ") + error.what());
        return;
    }
    if (const WriteResult written = defaults_.setData(storageKey_, UserDefaults::Data(bytes.begin(), bytes.end()));
        !written) {
        Logger::settings().error("Failed to persist settings: " + written.error());
    }
}

} // namespace tovrel
