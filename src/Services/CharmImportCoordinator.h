#pragma once

#include "Models/CharmID.h"

#include <filesystem>
#include <optional>

namespace tovrel {

class CharmDialogs;
class CharmManager;
class StudioHandoff;

// Gets a picture into the studio (from the open dialog or a drop) and deletes user-made charms
// after asking. While a picture is on its way to the studio, the manager is importing. Main
// thread only.
class CharmImportCoordinator {
public:
    CharmImportCoordinator(CharmManager& charmManager, CharmDialogs& dialogs, StudioHandoff& studio)
        : charmManager_(charmManager), dialogs_(dialogs), studio_(studio) {}

    // Asks for one picture and hands a chosen one to the studio.
    void importFromOpenPanel();
    // No picture: the empty studio. A supported name: the studio with it. Anything else: the
    // "Couldn't Open Image" alert, and false.
    bool presentStudio(const std::optional<std::filesystem::path>& picture);
    // A user-made charm with a record, after the user confirms; failures end in an alert.
    void deleteCharm(const CharmID& id);

private:
    CharmManager& charmManager_;
    CharmDialogs& dialogs_;
    StudioHandoff& studio_;
};

} // namespace tovrel
