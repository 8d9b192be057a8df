#pragma once

#include "Services/StudioHandoff.h"
#include "Views/Studio/StudioContext.h"

#include <QPointer>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace tovrel {

class CharmStudioView;

// The studio's own window, made on first use and kept for the life of the process. Closing
// it discards its view tree, never the model: the next showing builds a fresh view over the
// same picture. The image intake hands pictures to it. Main thread only.
class CharmStudioWindowController final : public StudioHandoff {
public:
    explicit CharmStudioWindowController(StudioContext context);
    ~CharmStudioWindowController() override;
    CharmStudioWindowController(const CharmStudioWindowController&) = delete;
    CharmStudioWindowController& operator=(const CharmStudioWindowController&) = delete;

    // Shows the window in front (centred when it was not on screen and not minimised) and, with
    // a picture, opens it in the studio; `received` is called once that open has ended.
    void present(const std::optional<std::filesystem::path>& picture, std::function<void()> received) override;
    void present(const std::optional<std::filesystem::path>& picture) { present(picture, nullptr); }

    QWidget* window() const;
    CharmStudioView* content() const;

private:
    class Window;
    QWidget* ensureWindow();

    StudioContext context_;
    std::unique_ptr<Window> window_;
};

} // namespace tovrel
