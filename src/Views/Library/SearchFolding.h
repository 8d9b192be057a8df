#pragma once

#include <QString>
#include <QStringView>

namespace tovrel {

// The Library's search form of a text: compatibility-decomposed, marks dropped, case folded,
// with no locale, so "BONCUGU" finds "Nazar boncuğu" and full-width letters find plain ones.
// Nothing is trimmed.
QString searchFolded(QStringView text);

} // namespace tovrel
