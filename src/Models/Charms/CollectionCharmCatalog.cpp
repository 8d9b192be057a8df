/*
 * Joins the nine row groups into one table on first use and answers lookups by kind with a linear
 * search from the front.
 */
#include "Models/Charms/CollectionCharmCatalog.h"

#include "Models/Charms/CollectionCharmCatalogRows.h"

namespace tovrel::CollectionCharmCatalog {

// The order of the groups in the list below sets the catalogue order. Rows are copied, so the
// returned table does not refer to the groups' own vectors.
const std::vector<Entry>& entries() {
    static const std::vector<Entry> table = [] {
        std::vector<Entry> all;
        for (const auto* group :
             {&rows::group1(), &rows::group2(), &rows::group3(), &rows::group4(), &rows::group5(),
              &rows::group6(), &rows::group7(), &rows::group8(), &rows::group9()})
            all.insert(all.end(), group->begin(), group->end());
        return all;
    }();
    return table;
}

std::optional<Entry> entry(CharmKind kind) {
    for (const Entry& row : entries()) {
        if (row.kind == kind) return row;
    }
    return std::nullopt;
}

// Copies just the file name, without the whole row that entry would copy.
std::optional<std::string> sourceFileName(CharmKind kind) {
    for (const Entry& row : entries()) {
        if (row.kind == kind) return row.sourceFileName;
    }
    return std::nullopt;
}

} // namespace tovrel::CollectionCharmCatalog
