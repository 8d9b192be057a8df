/*
 * Reduces a text to a form for comparison, so a query and the text it is matched against both have
 * to pass through it.
 */
#include "Views/Library/SearchFolding.h"

namespace tovrel {

QString searchFolded(QStringView text) {
    // Decomposing turns "é" into "e" and a separate combining accent, which the loop can then
    // drop.
    const QString decomposed = text.toString().normalized(QString::NormalizationForm_KD);
    QString kept;
    kept.reserve(decomposed.size());
    for (qsizetype i = 0; i < decomposed.size(); ++i) {
        const QChar c = decomposed.at(i);
        // A surrogate pair is one character; its category is read from the whole code point.
        if (c.isHighSurrogate() && i + 1 < decomposed.size() && decomposed.at(i + 1).isLowSurrogate()) {
            const char32_t point = QChar::surrogateToUcs4(c, decomposed.at(i + 1));
            if (QChar::category(point) != QChar::Mark_NonSpacing) {
                kept.append(c);
                kept.append(decomposed.at(i + 1));
            }
            // Steps over the low half; an unpaired surrogate is judged alone below and kept.
            ++i;
            continue;
        }
        if (c.category() != QChar::Mark_NonSpacing) kept.append(c);
    }
    return kept.toCaseFolded();
}

} // namespace tovrel
