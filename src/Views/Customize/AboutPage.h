#pragma once

#include "Platform/DesktopSettings.h"
#include "Platform/MonotonicClock.h"
#include "Utilities/ChangeSignal.h"

#include <QScrollArea>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class QLabel;

namespace tovrel {

class AboutHero;
class AboutSecrets;
class AboutStatistics;
class SettingsViewModel;

// What the About page is given beyond the settings model; each absent part is left out.
struct AboutPageParts {
    // The installation details panel, placed under the footer.
    std::function<QWidget*()> installationPanel;
    // Opens the release notes over the page ("·  Release Notes").
    std::function<void(QWidget* opener)> showReleaseNotes;
    // Opens the support sheet over the page; none hides the support entry.
    std::function<void(QWidget* opener)> showSupport;
};

// The Customize window's About section: the rope hero with the product's title and entry
// points, a line of charm trivia when the hero is pushed, the statistics, the secrets card
// beside the creator card, the footer and the installation details.
class AboutPage : public QScrollArea {
    Q_OBJECT
public:
    AboutPage(SettingsViewModel& viewModel, const MonotonicClock& clock, DesktopSettings* desktop,
              AboutPageParts parts = {}, QWidget* parent = nullptr);
    ~AboutPage() override;

    // The hero's tap: swings it (not under reduced motion) and shows the charm's trivia line.
    void push();
    // Counts one more secret found; the new lifetime count.
    std::int64_t askForSecret();

    AboutHero* hero() const { return hero_; }
    AboutSecrets* secrets() const { return secrets_; }
    AboutStatistics* statistics() const { return statistics_; }
    QLabel* factLabel() const { return fact_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* makeHeader();
    void refresh();
    bool reducesMotion() const;

    SettingsViewModel& viewModel_;
    const MonotonicClock& clock_;
    DesktopSettings* desktop_;
    AboutPageParts parts_;
    AboutHero* hero_ = nullptr;
    AboutSecrets* secrets_ = nullptr;
    AboutStatistics* statistics_ = nullptr;
    QLabel* fact_ = nullptr;
    QLabel* lastChecked_ = nullptr;
    std::int64_t nudge_ = 0;
    ChangeSignal::Subscription changes_;
};

} // namespace tovrel
