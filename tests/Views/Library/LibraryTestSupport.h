/*
 * Sets up the state that library widget tests share. A LibraryRig writes the starting settings,
 * opens the settings store, the charm store and the manager over them, and start() puts a view
 * model on that same manager. A change made through the manager therefore shows up in the model's
 * widgets, and document() reads the settings back.
 */
#pragma once

// Before any Qt header: the settings records use names that Qt defines as macros.
#include "Services/SettingsStore.h"
#include "support/SettingsTestSupport.h"

#include "Platform/MemoryUserDefaults.h"
#include "Services/CharmLibrary.h"
#include "Services/CharmManager.h"
#include "Services/CustomCharmStore.h"
#include "Utilities/FixedResourceFolder.h"
#include "Views/Library/CharmLibraryViewModel.h"

#include "Services/CharmTestImages.h"
#include "support/TestSupport.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tovrel::test {

inline const CharmLibrary& bundledLibrary() {
    // Built once per process and shared, so only the first test that asks pays for loading the
    // resources.
    static const CharmLibrary library = CharmLibrary::bundled(FixedResourceFolder(TOVREL_BUILD_RESOURCES_DIR));
    return library;
}

inline CharmKind kindAt(int n) { return allCases<CharmKind>()[static_cast<std::size_t>(n)]; }

// A view model over settings in memory, a fresh store of user-made charms and a catalogue.
struct LibraryRig {
    // Declaration order matters: members are destroyed from the last up, so the model goes before
    // the manager, and the manager before both stores it was built on.
    TemporaryFolder folder;
    MemoryUserDefaults defaults;
    std::optional<SettingsStore> settings;
    std::optional<CustomCharmStore> store;
    std::optional<CharmManager> manager;
    std::optional<CharmLibraryViewModel> model;

    explicit LibraryRig(const std::function<void(AppSettings&)>& setup = {}, int customCharms = 0) {
        {
            // This store is gone at the closing brace, so the one opened next starts from what
            // setup left in defaults.
            SettingsStore initial(defaults);
            if (setup) initial.update(setup);
        }
        settings.emplace(defaults);
        store.emplace(folder.path() / "Charms");
        manager.emplace(*settings, *store);
        for (int i = 0; i < customCharms; ++i) addCustom("Mine " + std::to_string(i + 1));
    }
    CharmLibraryViewModel& start(const CharmLibrary& library = bundledLibrary()) {
        // A second call destroys the earlier model, so references returned before it dangle.
        model.emplace(library, *manager, nullptr);
        return *model;
    }
    CustomCharmEntry addCustom(const std::string& name) { return manager->saveImport(processed(), name, false); }
    const AppSettings& document() const { return settings->settings(); }
};

inline CharmStack hanging(const std::vector<CharmID>& ids) { return CharmStack(std::span<const CharmID>(ids)); }

inline std::vector<std::string> names(const std::vector<CharmLibraryItem>& items) {
    std::vector<std::string> out;
    for (const auto& item : items) out.push_back(item.name);
    return out;
}

} // namespace tovrel::test
