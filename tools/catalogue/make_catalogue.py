#!/usr/bin/env python3
"""One-off converter: the artists' catalogue sheets (tools/catalogue/*.tsv) and charm texts
(tools/catalogue/*-library.json) become the C++ row groups of the built-in catalogue
(src/Models/Charms/CollectionCharmCatalogRows.cpp) and resources/CharmLibrary.json.

Run from the repository root: python3 tools/catalogue/make_catalogue.py
The build never runs it. Kinds without a sheet row yet get the values the catalogue fixes
(kinds 0-16 and the Spirituality kinds) or a placeholder, and are reported as pending.
"""
import glob
import json
import os
import re
import sys

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))

# Catalogue order: nine row groups, each a list of kind case numbers in row order.
GROUPS = [
    list(range(5, 17)),
    list(range(17, 40)),
    list(range(40, 51)),
    list(range(51, 70)),
    list(range(70, 94)),
    list(range(94, 102)) + list(range(119, 135)),
    list(range(102, 110)) + list(range(135, 143)) + list(range(110, 119)),
    list(range(151, 161)) + list(range(143, 151)),
    list(range(0, 5)),
]
# Each group's mass and radius-ratio range, for the stand-ins of rows not delivered yet.
RANGES = [(2.35, 4.05, 0.145, 0.255), (2.65, 3.91, 0.1468, 0.1645), (2.62, 3.23, 0.1652, 0.1694),
          (2.24, 3.58, 0.1692, 0.1766), (2.70, 4.14, 0.1602, 0.1790), (2.73, 3.64, 0.1607, 0.1661),
          (2.93, 3.76, 0.1618, 0.1675), (3.90, 4.09, 0.1697, 0.1720), (2.20, 4.20, 0.14, 0.17)]
SOUNDS = ["bell", "wood", "glass", "metal", "soft"]
CORD_DRAWN = {22}
OWN_CORD = {70}

# Values the catalogue fixes for the kinds outside the collections and for Spirituality:
# mass, radius ratio, sound, bead count (and, for kinds 0-16, the palette).
FIXED = {
    0: (2.6, 0.14, "glass", 0), 1: (4.2, 0.17, "metal", 0), 2: (2.2, 0.157, "soft", 0),
    3: (2.9, 0.149, "soft", 0), 4: (3.4, 0.142, "glass", 0), 5: (2.75, 0.145, "glass", 1),
    6: (3.05, 0.158, "metal", 2), 7: (2.85, 0.152, "soft", 0), 8: (4.05, 0.15, "bell", 1),
    9: (3.25, 0.164, "wood", 1), 10: (2.45, 0.22, "soft", 0), 11: (3.65, 0.255, "wood", 0),
    12: (3.45, 0.167, "wood", 4), 13: (3.85, 0.151, "metal", 0), 14: (3.15, 0.146, "glass", 1),
    15: (2.35, 0.169, "soft", 0), 16: (2.52, 0.1686, "wood", 0),
    28: (3.11, 0.162, "metal", 1), 29: (3.16, 0.1468, "metal", 1), 30: (2.97, 0.163, "metal", 1),
    31: (3.61, 0.1635, "wood", 1), 32: (3.41, 0.1645, "bell", 1), 82: (3.77, 0.1677, "wood", 0),
    83: (3.78, 0.1678, "metal", 0), 84: (3.79, 0.1679, "metal", 0), 85: (3.8, 0.1681, "metal", 0),
    86: (3.81, 0.1682, "metal", 0), 87: (3.82, 0.1683, "metal", 0), 88: (3.83, 0.1685, "metal", 0),
    89: (3.84, 0.1687, "metal", 0), 90: (3.86, 0.1689, "metal", 0), 91: (3.87, 0.1691, "soft", 0),
    92: (3.88, 0.1693, "soft", 0), 93: (3.89, 0.1695, "metal", 0),
}
FIXED_PALETTES = {
    0: ("0.12,0.2,0.66", "0.07,0.12,0.44", "0.03,0.06,0.24", "0.46,0.58,0.95"),
    1: ("0.36,0.38,0.43", "0.2,0.22,0.26", "0.09,0.1,0.12", "0.74,0.77,0.82"),
    2: ("1,0.78,0.25", "0.93,0.58,0.1", "0.62,0.35,0.03", "1,0.93,0.7"),
    3: ("0.93,0.7,0.74", "0.82,0.51,0.57", "0.54,0.29,0.34", "1,0.9,0.92"),
    4: ("0.62,0.88,0.97", "0.35,0.68,0.88", "0.18,0.42,0.62", "0.9,0.98,1"),
    5: ("0.1,0.22,0.68", "0.06,0.12,0.42", "0.03,0.06,0.25", "0.42,0.58,0.95"),
    6: ("0.15,0.24,0.6", "0.09,0.14,0.42", "0.05,0.08,0.26", "0.5,0.62,0.95"),
    7: ("0.98,0.84,0.18", "0.85,0.62,0.08", "0.55,0.38,0.03", "1,0.96,0.62"),
    8: ("0.76,0.45,0.22", "0.55,0.3,0.13", "0.32,0.17,0.07", "0.98,0.78,0.55"),
    9: ("0.86,0.14,0.12", "0.62,0.08,0.08", "0.36,0.04,0.05", "1,0.55,0.45"),
    10: ("0.88,0.14,0.18", "0.62,0.08,0.1", "0.36,0.04,0.06", "1,0.62,0.6"),
    11: ("0.88,0.12,0.12", "0.62,0.06,0.06", "0.38,0.03,0.03", "1,0.5,0.4"),
    12: ("0.97,0.95,0.9", "0.82,0.78,0.7", "0.55,0.5,0.42", "1,1,1"),
    13: ("0.58,0.6,0.64", "0.38,0.4,0.44", "0.2,0.21,0.24", "0.88,0.9,0.93"),
    14: ("0.2,0.74,0.76", "0.1,0.5,0.55", "0.05,0.3,0.34", "0.7,0.95,0.94"),
    15: ("0.82,0.64,0.26", "0.6,0.44,0.14", "0.36,0.26,0.07", "0.99,0.9,0.6"),
    16: ("0.62,0.49,0.32", "0.38,0.3,0.2", "0.07,0.03,0.01", "0.84,0.75,0.63"),
}


def fail(message):
    sys.exit("make_catalogue: " + message)


def read_naming_table():
    """Kinds (case -> raw value, display name, collection chip) and collections (raw, chip)."""
    text = open(os.path.join(ROOT, "docs", "CharmCatalogue.md"), encoding="utf-8").read()
    collections = []
    for m in re.finditer(r"^\| (\d+) \| `(\w+)` \| ([^|]+?) \| ", text, re.M):
        if m.group(0).count("`") == 2 and len(collections) == int(m.group(1)) and int(m.group(1)) < 17:
            collections.append((m.group(2), m.group(3).strip()))
    kinds = {}
    for m in re.finditer(r"^\| (\d+) \| `(\w+)` \| ([^|]+?) \| `[^`]+` \| ([^|]+?) \| (yes|no) \|", text, re.M):
        kinds[int(m.group(1))] = (m.group(2), m.group(3).strip(), m.group(4).strip())
    if len(collections) != 17 or len(kinds) != 161:
        fail("naming table: %d collections, %d kinds" % (len(collections), len(kinds)))
    return kinds, collections


def parse_colour(text, where):
    parts = [float(p) for p in text.split(",")]
    if len(parts) != 3 or not all(0 <= p <= 1 for p in parts):
        fail("%s: bad colour %r" % (where, text))
    return parts


def read_sheets(kinds):
    rows = {}
    for path in sorted(glob.glob(os.path.join(ROOT, "tools", "catalogue", "*.tsv"))):
        lines = open(path, encoding="utf-8").read().splitlines()
        header = lines[0].split("\t")
        for number, line in enumerate(lines[1:], 2):
            if not line.strip():
                continue
            cells = dict(zip(header, line.split("\t")))
            where = "%s:%d" % (os.path.basename(path), number)
            kind = int(cells["kind"])
            if kinds[kind][0] != cells["rawValue"]:
                fail("%s: kind %d is %s, not %s" % (where, kind, kinds[kind][0], cells["rawValue"]))
            if kind in rows:
                fail("%s: kind %d given twice" % (where, kind))
            if cells["sound"] not in SOUNDS:
                fail("%s: unknown sound %s" % (where, cells["sound"]))
            rows[kind] = {
                "file": cells["sourceFileName"],
                "mass": float(cells["mass"]),
                "radius": float(cells["radiusRatio"]),
                "sound": cells["sound"],
                "beads": int(cells["beadCount"]),
                "palette": [parse_colour(cells[k], where) for k in ("primary", "secondary", "deep", "light")],
                "text": {k: cells[k] for k in ("mass", "radiusRatio")},
            }
            fixed = FIXED.get(kind)
            if fixed and (fixed[0], fixed[1], fixed[2], fixed[3]) != (
                    rows[kind]["mass"], rows[kind]["radius"], rows[kind]["sound"], rows[kind]["beads"]):
                fail("%s: kind %d differs from the catalogue's fixed values %s" % (where, kind, fixed))
    return rows


def pending_row(kind, kinds):
    """A stand-in for a kind whose artist has not delivered yet."""
    raw, name, chip = kinds[kind]
    r = RANGES[[i for i, g in enumerate(GROUPS) if kind in g][0]]
    fixed = FIXED.get(kind, (round((r[0] + r[1]) / 2, 2), round((r[2] + r[3]) / 2, 4), "soft", 0))
    if kind in FIXED_PALETTES:
        palette = [parse_colour(c, "fixed") for c in FIXED_PALETTES[kind]]
    else:
        g = (kind % 50) / 100.0
        palette = [[0.5, 0.5, g + 0.3], [0.35, 0.35, g + 0.2], [0.15, 0.15, g], [0.9, 0.9, g + 0.45]]
    file = name + ".svg" if kind < 17 else chip + "/" + name + ".svg"
    if kind == 0:
        file = "Bead.svg"
    return {"file": file, "mass": fixed[0], "radius": fixed[1], "sound": fixed[2], "beads": fixed[3],
            "palette": palette, "text": {"mass": repr(fixed[0]), "radiusRatio": repr(fixed[1])}, "pending": True}


def number(value):
    text = repr(float(value))
    return text[:-2] if text.endswith(".0") else text


def cpp_string(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def write_rows(rows, kinds):
    out = []
    out.append("// The built-in catalogue's rows: nine groups, each built once, in catalogue order. One line")
    out.append("// per charm: kind, artwork file, mass, radius ratio, palette (primary, secondary, deep,")
    out.append("// light), sound, bead count (the body run equals it), drawn cord, hangs by its own cord.")
    out.append('#include "Models/Charms/CollectionCharmCatalogRows.h"')
    out.append("")
    out.append("namespace tovrel::CollectionCharmCatalog::rows {")
    out.append("namespace {")
    out.append("")
    out.append("constexpr CharmColor rgb(double red, double green, double blue) {")
    out.append("    return CharmColor(red, green, blue, 1);")
    out.append("}")
    out.append("")
    out.append("Entry row(CharmKind kind, const char* file, double mass, double radiusRatio, CharmPalette palette,")
    out.append("          CharmSound sound, std::int64_t beads = 0, bool cordDrawn = false, bool hangsByOwnCord = false) {")
    out.append("    return Entry{kind, file, mass, radiusRatio, palette, sound, beads, beads, cordDrawn, hangsByOwnCord};")
    out.append("}")
    out.append("")
    out.append("} // namespace")
    for index, group in enumerate(GROUPS, 1):
        out.append("")
        out.append("const std::vector<Entry>& group%d() {" % index)
        out.append("    // clang-format off")
        out.append("    static const std::vector<Entry> group{")
        for kind in group:
            r = rows[kind]
            colours = ", ".join("rgb(%s)" % ", ".join(number(c) for c in colour) for colour in r["palette"])
            extra = ""
            if r["beads"] or kind in CORD_DRAWN or kind in OWN_CORD:
                extra = ", %d" % r["beads"]
            if kind in CORD_DRAWN or kind in OWN_CORD:
                extra += ", %s, %s" % ("true" if kind in CORD_DRAWN else "false", "true" if kind in OWN_CORD else "false")
            out.append("        row(CharmKind::%s, %s, %s, %s, {%s}, CharmSound::%s%s),%s" % (
                kinds[kind][0], cpp_string(r["file"]), r["text"]["mass"], r["text"]["radiusRatio"], colours,
                r["sound"], extra, " // pending" if r.get("pending") else ""))
        out.append("    };")
        out.append("    // clang-format on")
        out.append("    return group;")
        out.append("}")
    out.append("")
    out.append("} // namespace tovrel::CollectionCharmCatalog::rows")
    path = os.path.join(ROOT, "src", "Models", "Charms", "CollectionCharmCatalogRows.cpp")
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(out) + "\n")


def write_library(kinds, collections):
    texts = {}
    for path in sorted(glob.glob(os.path.join(ROOT, "tools", "catalogue", "*-library.json"))):
        for entry in json.load(open(path, encoding="utf-8")):
            keys = {"id", "name", "region", "category", "description", "tags", "previewImage"}
            if set(entry) != keys:
                fail("%s: entry %s has keys %s" % (path, entry.get("id"), sorted(entry)))
            if entry["id"] in texts:
                fail("%s: %s given twice" % (path, entry["id"]))
            texts[entry["id"]] = entry
    by_chip = {chip: raw for raw, chip in collections}
    charms = []
    missing = []
    for group in GROUPS:
        for kind in group:
            raw, name, chip = kinds[kind]
            entry = texts.pop(raw, None)
            if entry is None:
                missing.append(raw)
                continue
            category = by_chip.get(chip) or ("basics" if kind < 5 else "talismans")
            if entry["category"] != category:
                fail("%s: category %s, expected %s" % (raw, entry["category"], category))
            charms.append({k: entry[k] for k in ("id", "name", "region", "category", "description", "tags",
                                                  "previewImage")})
    if texts:
        fail("texts for unknown kinds: %s" % sorted(texts))
    categories = [{"id": raw, "name": chip + " Collection"} for raw, chip in collections]
    categories += [{"id": "basics", "name": "Basics"}, {"id": "talismans", "name": "Talismans"}]
    document = {"version": 1, "categories": categories, "charms": charms}
    path = os.path.join(ROOT, "resources", "CharmLibrary.json")
    with open(path, "w", encoding="utf-8") as f:
        json.dump(document, f, ensure_ascii=False, indent=2)
        f.write("\n")
    return missing


def main():
    kinds, collections = read_naming_table()
    rows = read_sheets(kinds)
    pending = [k for k in range(161) if k not in rows]
    for kind in pending:
        rows[kind] = pending_row(kind, kinds)
    write_rows(rows, kinds)
    missing_texts = write_library(kinds, collections)
    print("rows: %d from sheets, %d pending %s" % (161 - len(pending), len(pending), pending))
    print("texts: %d, missing %d" % (161 - len(missing_texts), len(missing_texts)))


if __name__ == "__main__":
    main()
