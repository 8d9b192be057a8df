#pragma once

#include "Models/SecretVault.h"

#include <QWidget>
#include <cstdint>
#include <functional>
#include <optional>

class QLabel;
class QVBoxLayout;

namespace tovrel {

class SoftButton;

// The secrets game on the About page: "Tell me a secret", the countdown to the next note from
// the maker, and the secret just revealed, styled by its rarity. The vault lives as long as the
// card; the lifetime count is the settings'.
class AboutSecrets : public QWidget {
    Q_OBJECT
public:
    // `ask` records one more secret found and returns the new lifetime count.
    AboutSecrets(std::int64_t secretsFound, std::function<std::int64_t()> ask, QWidget* parent = nullptr);

    // Title, message and attribution that are present, joined by ". ".
    static QString description(const Secret& secret);

    void setSecretsFound(std::int64_t count);
    // The system's reduced-motion flag as the page reads it: secrets then change at once.
    void setReducesMotion(std::function<bool()> reduces) { reducesMotion_ = std::move(reduces); }
    void press();
    const std::optional<Secret>& revealed() const { return revealed_; }
    const SecretVault& vault() const { return vault_; }
    SoftButton* button() const { return button_; }
    QLabel* progressLabel() const { return progress_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void showSecret(bool animated);
    bool animates() const;

    std::function<std::int64_t()> ask_;
    std::function<bool()> reducesMotion_;
    SecretVault vault_;
    std::optional<Secret> revealed_;
    SoftButton* button_ = nullptr;
    QLabel* progress_ = nullptr;
    QWidget* stage_ = nullptr;
    QVBoxLayout* stageLayout_ = nullptr;
    QWidget* shown_ = nullptr; // the revealed secret's lines
};

} // namespace tovrel
