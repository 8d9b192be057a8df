/*
 * Makes the studio's labels and cuts long texts to size. make() settles format and font and leaves
 * the colour to setTone(), which can also be called later to recolour a label; elidedMiddle()
 * works on text alone and leaves showing the result to its caller.
 */
#include "Views/Studio/StudioLabels.h"

#include <QFontMetrics>
#include <QTextLayout>

namespace tovrel {

QLabel* StudioLabels::make(const QString& text, CustomizeTheme::TextStyle style, Tone tone, QFont::Weight weight,
                           QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(CustomizeTheme::font(style, label->font(), weight));
    setTone(label, tone);
    return label;
}

void StudioLabels::setTone(QLabel* label, Tone tone) {
    QPalette palette = label->palette();
    QColor colour;
    switch (tone) {
    case Tone::primary: colour = CustomizeTheme::primary(palette); break;
    case Tone::secondary: colour = CustomizeTheme::secondary(palette); break;
    case Tone::tertiary: colour = CustomizeTheme::tertiary(palette); break;
    case Tone::orange: colour = QColor(255, 149, 0); break;
    }
    // Only the text role changes, in a copy of the label's palette that is then set back, so the
    // other colours stay as they were.
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

QString StudioLabels::elidedMiddle(const QString& text, const QFont& font, int width, int lines) {
    const QFontMetrics metrics(font);
    if (lines <= 1 || metrics.horizontalAdvance(text) <= width)
        return metrics.elidedText(text, Qt::ElideMiddle, width);
    // Lay out the first lines whole; the last line takes the rest, cut in its middle.
    QTextLayout layout(text);
    layout.setFont(font);
    layout.beginLayout();
    QStringList shown;
    int start = 0;
    // With lines = 3 this takes at most two whole lines; the text from start onwards goes to the
    // third and is cut only if it is too wide.
    for (int i = 0; i < lines - 1; ++i) {
        QTextLine line = layout.createLine();
        // An invalid line means that the text ran out before the limit.
        if (!line.isValid()) break;
        line.setLineWidth(width);
        shown << text.mid(line.textStart(), line.textLength());
        start = line.textStart() + line.textLength();
    }
    layout.endLayout();
    shown << metrics.elidedText(text.mid(start), Qt::ElideMiddle, width);
    return shown.join('\n');
}

} // namespace tovrel
