#pragma once

#include <QLocale>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>

class QLabel;

namespace tovrel {

// The About page's row of four lifetime counters: launches, charms hung, swings survived,
// secrets found; each figure grouped as the locale groups digits.
class AboutStatistics : public QWidget {
    Q_OBJECT
public:
    struct Counts {
        std::int64_t launches = 0, charmsHung = 0, swingsSurvived = 0, secretsFound = 0;
    };
    static QString figure(std::int64_t value, const QLocale& locale = QLocale());
    // The accessibility sentence: plain decimal numbers, no grouping.
    static QString summary(const Counts& counts);

    explicit AboutStatistics(Counts counts, QWidget* parent = nullptr);
    // A changed figure rolls its changed digits upwards while the row is on screen and motion is
    // not reduced.
    void setCounts(Counts counts);
    void setReducesMotion(std::function<bool()> reduces) { reducesMotion_ = std::move(reduces); }
    QString figureText(int index) const;
    bool isRolling() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    class Figure;
    void display(Counts counts, bool animated);

    Counts counts_;
    std::array<Figure*, 4> values_{};
    std::function<bool()> reducesMotion_;
};

} // namespace tovrel
