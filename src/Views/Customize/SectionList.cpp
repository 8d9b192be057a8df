/*
 * Draws one row per section and turns clicks and arrow keys into calls of choose_. Painting,
 * clicks and hovering all take their geometry from rowRect, so what is drawn is what responds. A
 * choice does not move the highlight by itself: selected_ changes only through setSelected, which
 * the owner calls once it accepts the choice.
 */
#include "Views/Customize/SectionList.h"

#include "Utilities/RawValue.h"
#include "Views/Customize/CustomizeTheme.h"
#include "Views/Customize/SymbolIcon.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace tovrel {

namespace {
constexpr int kInset = 10;     // points between the list's edge and a row's highlight
constexpr int kTopMargin = 8;  // points above the first row
} // namespace

SectionList::SectionList(std::function<void(CustomizeSection)> choose, QWidget* parent)
    : QWidget(parent), choose_(std::move(choose)) {
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, move events come only while a button is held, and the hover highlight
    // would not follow the pointer.
    setMouseTracking(true);
    setAccessibleName("Sections");
}

void SectionList::setSelected(CustomizeSection section) {
    if (section == selected_) return;
    selected_ = section;
    update();
}

QRect SectionList::rowRect(CustomizeSection section) const {
    // Rows are 30 high with a gap of 2, so row 2 starts at 8 + 2 * 32 = 72.
    const int row = static_cast<int>(caseNumber(section));
    return QRect(kInset, kTopMargin + row * (rowHeight + 2), width() - 2 * kInset, rowHeight);
}

void SectionList::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPalette& pal = palette();
    const QColor accent = pal.color(QPalette::Highlight);
    for (const CustomizeSection section : allCases<CustomizeSection>()) {
        const QRect r = rowRect(section);
        const bool selected = section == selected_;
        if (selected) {
            p.setPen(Qt::NoPen);
            p.setBrush(hasFocus() ? accent : CustomizeTheme::withOpacity(CustomizeTheme::primary(pal), 0.12));
            p.drawRoundedRect(r, 6, 6);
        } else if (hovered_ == static_cast<int>(caseNumber(section))) {
            p.setPen(Qt::NoPen);
            p.setBrush(CustomizeTheme::withOpacity(CustomizeTheme::primary(pal), 0.05));
            p.drawRoundedRect(r, 6, 6);
        }
        // The text and icon colours switch on the same test as the solid accent fill above;
        // changing one alone would put accent on accent.
        const QColor ink = selected && hasFocus() ? pal.color(QPalette::HighlightedText) : CustomizeTheme::primary(pal);
        const QColor iconInk = selected && hasFocus() ? ink : accent;
        const QRect iconRect(r.left() + 8, r.center().y() - 8, 16, 16);
        symbolIcon(symbolName(section), iconInk).paint(&p, iconRect);
        p.setPen(ink);
        p.setFont(CustomizeTheme::font(CustomizeTheme::TextStyle::body, font()));
        p.drawText(r.adjusted(34, 0, -6, 0), Qt::AlignVCenter | Qt::AlignLeft, QString::fromUtf8(displayName(section).data(),
                                                                                          static_cast<int>(displayName(section).size())));
    }
}

void SectionList::mousePressEvent(QMouseEvent* event) {
    for (const CustomizeSection section : allCases<CustomizeSection>()) {
        if (rowRect(section).contains(event->position().toPoint())) {
            if (choose_) choose_(section);
            return;
        }
    }
}

void SectionList::mouseMoveEvent(QMouseEvent* event) {
    // Stays -1 over the margins and the gaps between rows, which clears the highlight.
    int hovered = -1;
    for (const CustomizeSection section : allCases<CustomizeSection>()) {
        if (rowRect(section).contains(event->position().toPoint())) hovered = static_cast<int>(caseNumber(section));
    }
    // Moves arrive far more often than the row changes, so a repaint is asked for only on a
    // change.
    if (hovered != hovered_) {
        hovered_ = hovered;
        update();
    }
}

void SectionList::leaveEvent(QEvent*) {
    hovered_ = -1;
    update();
}

void SectionList::keyPressEvent(QKeyEvent* event) {
    const int row = static_cast<int>(caseNumber(selected_));
    int next = row;
    if (event->key() == Qt::Key_Up) next = row - 1;
    else if (event->key() == Qt::Key_Down) next = row + 1;
    else return QWidget::keyPressEvent(event);
    // The ends do not wrap: Up on row 0 gives -1 and is dropped.
    if (next < 0 || next >= static_cast<int>(caseCount<CustomizeSection>())) return;
    // The cast takes a row number as an enumerator, so the section values must run from 0 in row
    // order.
    if (choose_) choose_(static_cast<CustomizeSection>(next));
}

} // namespace tovrel
