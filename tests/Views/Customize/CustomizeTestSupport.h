#pragma once

#include "Platform/MemoryDesktopSettings.h"
#include "Platform/MemoryUserDefaults.h"
#include "Services/SettingsStore.h"
#include "Views/Customize/ImageImporting.h"
#include "Views/Settings/SettingsViewModel.h"

#include <QLabel>
#include <QStringList>
#include <memory>
#include <stdexcept>
#include <string>

namespace tovrel::test {

// The texts of the labels under `widget` with this object name, in creation order.
inline QStringList labelTexts(const QWidget& widget, const char* name) {
    QStringList found;
    for (const QLabel* label : widget.findChildren<QLabel*>(name)) found << label->text();
    return found;
}

// A login-item service that may be told to refuse.
class FakeLoginItem final : public LaunchAtLoginManaging {
public:
    bool enabled = false;
    const char* refusal = nullptr; // thrown by setEnabled while set
    int calls = 0;

    bool isEnabled() const override { return enabled; }
    void setEnabled(bool value) override {
        ++calls;
        if (refusal) throw std::runtime_error(refusal);
        enabled = value;
    }
};

class FakeImporter final : public ImageImporting {
public:
    int imports = 0;
    bool importing = false;
    ChangeSignal signal;

    void importFromOpenPanel() override { ++imports; }
    bool isImporting() const override { return importing; }
    ChangeSignal& importingChanged() override { return signal; }
    void setImporting(bool value) {
        importing = value;
        signal.notify();
    }
};

// A settings store in memory, its login item, and a view model over both; counts the writes.
struct SettingsFixture {
    MemoryUserDefaults defaults;
    SettingsStore store{defaults};
    FakeLoginItem loginItem;
    int updates = 0;
    ChangeSignal::Subscription counting = store.changed().subscribe([this] { ++updates; });

    std::unique_ptr<SettingsViewModel> makeViewModel(UpdateChecking* updates = nullptr) {
        return std::make_unique<SettingsViewModel>(SettingsViewModel::Collaborators{
            store, loginItem, [this] { return store.settings().overlay.charm(); }, [] { return CharmRef(); },
            [](CharmKind kind) -> std::optional<CharmFactText> {
                if (kind != CharmKind::camera) return std::nullopt;
                return CharmFactText{"Camera", "Everywhere", "A box that keeps a moment."};
            },
            updates, [] {}});
    }
};

} // namespace tovrel::test
