#pragma once

#include <QWidget>
#include <array>
#include <optional>
#include <string>

class QPushButton;

namespace tovrel {

// The sheet that says in plain words what the program reports about an installation and what
// it never reports. Text and a "Done" button (Return), nothing else; Done closes the window
// that holds the sheet.
class PrivacyDetails : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* kWindowRole = "com.tovrel.window.privacy";
    static const std::array<const char*, 8> sentItems;
    static const std::array<const char*, 5> neverSentItems;
    static const char* const closingNote;

    // `serviceName`: the analytics service the introduction names; none leaves the name out.
    explicit PrivacyDetails(std::optional<std::string> serviceName = std::nullopt, QWidget* parent = nullptr);

    static QString introduction(const std::optional<std::string>& serviceName);
    QPushButton* doneButton() const { return done_; }

private:
    void dismiss();

    QPushButton* done_ = nullptr;
};

} // namespace tovrel
