#pragma once

#include "Services/LaterServices.h"
#include "Services/Updates/UpdateManager.h"

#include <functional>

namespace tovrel {

// The update manager as the menu and the update card see it. Changes reach the card's observers
// on a later loop turn, once per burst, so they never run inside the manager's own steps.
class UpdateManagerSources final : public UpdateStatusSource, public UpdateSource {
public:
    UpdateManagerSources(UpdateManager& manager, std::function<void(std::function<void()>)> post);

    // UpdateStatusSource
    Status status() const override;
    std::string version() const override;
    void restartToUpdate() override { manager_.restartToUpdate(); }

    // UpdateSource
    Snapshot snapshot() const override;
    ChangeSignal& changed() override { return changed_; }
    bool hasAnsweredCheck() const override { return manager_.firstCheckAnswered(); }
    void updateInBackground() override { (void)manager_.updateInBackground(); }

private:
    UpdateManager& manager_;
    std::function<void(std::function<void()>)> post_;
    ChangeSignal changed_;
    bool pending_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace tovrel
