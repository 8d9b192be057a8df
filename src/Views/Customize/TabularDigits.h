#pragma once

#include "Views/Customize/ToneLabel.h"

#include <QFont>
#include <QRectF>
#include <QString>

class QPainter;

namespace tovrel {

// Numbers whose digits keep one width, as a font's tabular figures give them, in any font: each
// digit is drawn centred in a cell as wide as the font's widest digit; other characters keep
// their own advance.
namespace TabularDigits {

double width(const QString& text, const QFont& font);
void draw(QPainter& painter, const QRectF& rect, Qt::Alignment alignment, const QString& text, const QFont& font);

} // namespace TabularDigits

// A one-line plain-text label drawn with tabular digits, so a changing number does not shift.
class TabularDigitsLabel : public ToneLabel {
    Q_OBJECT
public:
    using ToneLabel::ToneLabel;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace tovrel
