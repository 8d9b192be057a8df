/*
 * Shows tags as rounded labels in rows that wrap to the width available. The layout's arithmetic
 * sits in arrange, which the size hint, the height for a width and the final placement share, so
 * they agree on where rows break. TagCloud rebuilds its labels when the list changes, and styles
 * them again when the palette does.
 */
#include "Views/Library/TagCloud.h"

#include "Views/Customize/CustomizeTheme.h"

#include <QEvent>
#include <QLabel>
#include <algorithm>

namespace tovrel {

// With width 100, spacing 6 and items 40, 50 and 30 wide, each 20 high, the first two go at x 0
// and 46. The third would start at 102, so it wraps to y 26, and the size is 96 by 46.
WrappingLayout::Arrangement WrappingLayout::arrange(int width, const std::vector<QSize>& sizes, int spacing) {
    Arrangement result;
    int x = 0, y = 0, lineHeight = 0, widest = 0;
    for (const QSize& size : sizes) {
        // Testing x > 0 keeps an item wider than the row from leaving an empty row above itself.
        if (x > 0 && x + size.width() > width) {
            y += lineHeight + spacing;
            lineHeight = 0;
            x = 0;
        }
        result.positions.emplace_back(x, y);
        lineHeight = std::max(lineHeight, size.height());
        x += size.width() + spacing;
        // Takes the trailing gap off again, so it does not count towards the width.
        widest = std::max(widest, x - spacing);
    }
    result.size = QSize(widest, y + lineHeight);
    return result;
}

WrappingLayout::WrappingLayout(int spacing, QWidget* parent) : QLayout(parent), gap_(spacing) {
    setContentsMargins(0, 0, 0, 0);
}

WrappingLayout::~WrappingLayout() {
    // The layout owns its items, but not the widgets they hold; those belong to the parent widget.
    for (QLayoutItem* item : items_) delete item;
}

void WrappingLayout::addItem(QLayoutItem* item) { items_.push_back(item); }

QLayoutItem* WrappingLayout::itemAt(int index) const {
    // Qt walks a layout until it gets null, so an index out of range must not fail.
    return index >= 0 && index < count() ? items_[static_cast<std::size_t>(index)] : nullptr;
}

QLayoutItem* WrappingLayout::takeAt(int index) {
    if (index < 0 || index >= count()) return nullptr;
    QLayoutItem* item = items_[static_cast<std::size_t>(index)];
    items_.erase(items_.begin() + index);
    // Ownership passes to the caller, who has to delete the item.
    return item;
}

std::vector<QSize> WrappingLayout::sizes() const {
    std::vector<QSize> out;
    for (const QLayoutItem* item : items_) out.push_back(item->sizeHint());
    return out;
}

// A size hint comes with no width to wrap to, so the rows are broken at unproposedWidth.
QSize WrappingLayout::sizeHint() const { return arrange(unproposedWidth, sizes(), gap_).size; }
int WrappingLayout::heightForWidth(int width) const { return arrange(width, sizes(), gap_).size.height(); }

void WrappingLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    // One measurement serves both the positions and the sizes, so the two lists stay parallel to
    // items_.
    const std::vector<QSize> measured = sizes();
    const Arrangement arrangement = arrange(rect.width(), measured, gap_);
    for (std::size_t i = 0; i < items_.size(); ++i)
        items_[i]->setGeometry(QRect(rect.topLeft() + arrangement.positions[i], measured[i]));
}

TagCloud::TagCloud(QWidget* parent) : QWidget(parent), layout_(new WrappingLayout(6, this)) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void TagCloud::setTags(const QStringList& tags) {
    if (tags == tags_) return;
    tags_ = tags;
    while (QLayoutItem* item = layout_->takeAt(0)) {
        // The widget goes first, since it is reached through the item and deleting the item would
        // leave it alive.
        delete item->widget();
        delete item;
    }
    for (const QString& tag : tags) {
        auto* capsule = new QLabel(tag);
        capsule->setTextFormat(Qt::PlainText);
        QFont small = capsule->font();
        small.setPointSizeF(small.pointSizeF() * 0.8);
        capsule->setFont(small);
        layout_->addWidget(capsule);
    }
    // Comes after the labels are added, because style finds them as direct children of this
    // widget.
    style();
    updateGeometry();
}

// Hides QWidget::style(), so a bare style() call inside this class restyles the capsules.
void TagCloud::style() {
    const QPalette& pal = palette();
    for (QLabel* capsule : findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
        // Text height plus the 2px padding above and below; half of it as radius gives round ends,
        // so 15 + 4 = 19 gives 9.
        const int height = capsule->fontMetrics().height() + 4;
        capsule->setStyleSheet(QStringLiteral("QLabel { padding: 2px 7px; border-radius: %1px; background: %2; color: %3; }")
                                   .arg(height / 2)
                                   .arg(CustomizeTheme::withOpacity(CustomizeTheme::primary(pal), 0.07).name(QColor::HexArgb),
                                        CustomizeTheme::secondary(pal).name(QColor::HexArgb)));
    }
}

void TagCloud::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The scheme changed: the capsules were styled after the old palette.
    if (event->type() == QEvent::PaletteChange) style();
}

} // namespace tovrel
