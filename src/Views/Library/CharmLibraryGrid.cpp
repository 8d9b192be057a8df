#include "Views/Library/CharmLibraryGrid.h"

#include "Services/CharmManager.h"
#include "Views/Customize/CustomizeTheme.h"
#include "Views/Customize/SharedStyles.h"
#include "Views/Customize/SoftShadow.h"
#include "Views/Customize/StyleMotion.h"
#include "Views/Library/CharmLibraryViewModel.h"

#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QScrollBar>
#include <QStyle>
#include <QToolTip>
#include <algorithm>
#include <cmath>

namespace tovrel {

namespace {

constexpr double kCorner = 16;
constexpr int kShadowPad = 16; // room around a plate for its blurred shadow

QString text(const std::string& s) { return QString::fromStdString(s); }

} // namespace

CharmLibraryGrid::Columns CharmLibraryGrid::columns(double width) {
    const int n = std::max(1, static_cast<int>(std::floor((width + spacing) / (minimumColumn + spacing))));
    return {n, std::min(maximumColumn, (width - spacing * (n - 1)) / n)};
}

double CharmLibraryGrid::gridWidth(int widgetWidth) const {
    const int reserve = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, verticalScrollBar());
    return std::max(0, widgetWidth - 2 * margin - reserve - 2 * frameWidth());
}

CharmLibraryGrid::CharmLibraryGrid(CharmLibraryViewModel& model, QWidget* parent)
    : QAbstractScrollArea(parent), model_(model) {
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setMouseTracking(true);
    viewport()->setAutoFillBackground(false);
    setAccessibleName("Charms");
    for (ChangeSignal* signal : model_.observedSignals())
        subscriptions_.push_back(signal->subscribe([this] { refresh(); }));
    refresh();
}

void CharmLibraryGrid::refresh() {
    std::vector<Card> cards;
    for (CharmLibraryItem& item : model_.items()) {
        const CharmID id = item.id;
        cards.push_back({std::move(item), model_.isSelected(id), model_.isOnRope(id), model_.isFavorite(id)});
    }
    cards_ = std::move(cards);
    searchText_ = model_.searchText();
    recentFilter_ = model_.filter().is<CharmLibraryViewModel::Filter::Recent>();
    focused_ = std::clamp(focused_, 0, std::max(0, static_cast<int>(cards_.size()) - 1));
    if (hovered_ >= static_cast<int>(cards_.size())) hovered_ = -1;
    layOut();
    viewport()->update();
}

void CharmLibraryGrid::layOut() {
    const double width = gridWidth(this->width());
    columns_ = columns(width);
    const double used = columns_.count * columns_.width + spacing * (columns_.count - 1);
    left_ = margin + std::max(0.0, (width - used) / 2); // centred
    const int rows = (static_cast<int>(cards_.size()) + columns_.count - 1) / columns_.count;
    const int content = topPadding + bottomPadding + rows * cardHeight + std::max(0, rows - 1) * static_cast<int>(spacing);
    verticalScrollBar()->setRange(0, std::max(0, content - viewport()->height()));
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setSingleStep(cardHeight / 4);
}

void CharmLibraryGrid::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    layOut();
}

QRect CharmLibraryGrid::cardRect(int index) const {
    const int row = index / columns_.count, column = index % columns_.count;
    const double x = left_ + column * (columns_.width + spacing);
    const double y = topPadding + row * (cardHeight + spacing) - verticalScrollBar()->value();
    return QRectF(x, y, columns_.width, cardHeight).toAlignedRect();
}

QRect CharmLibraryGrid::starRect(int index) const {
    const QRect card = cardRect(index);
    // Over the mount's top-trailing corner: a 12-point symbol padded 6 on every side.
    return QRect(card.right() - 10 - 24, card.top() + 14, 24, 24);
}

int CharmLibraryGrid::cardAt(QPoint point) const {
    if (cards_.empty()) return -1;
    const int firstRow = std::max(0, static_cast<int>((point.y() + verticalScrollBar()->value() - topPadding) / (cardHeight + spacing)));
    for (int row = firstRow; row <= firstRow + 1; ++row) {
        for (int column = 0; column < columns_.count; ++column) {
            const int index = row * columns_.count + column;
            if (index < static_cast<int>(cards_.size()) && cardRect(index).contains(point)) return index;
        }
    }
    return -1;
}

const QPixmap& CharmLibraryGrid::plateShadow(QSize size, bool hovering) {
    if (size != shadowSize_) {
        shadowSize_ = size;
        shadows_[0] = shadows_[1] = QPixmap();
    }
    QPixmap& cached = shadows_[hovering ? 1 : 0];
    if (cached.isNull()) {
        const double ratio = devicePixelRatioF();
        const QSize padded = size + QSize(2 * kShadowPad, 2 * kShadowPad);
        QImage image((QSizeF(padded) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        const auto look = CollectiblePlate::look(false, hovering, true);
        paintSoftShadow(p, QRectF(kShadowPad, kShadowPad, size.width(), size.height()), kCorner, look.shadowBlur,
                        QPointF(0, look.shadowOffset), QColor::fromRgbF(0, 0, 0, static_cast<float>(look.shadowOpacity)));
        p.end();
        cached = QPixmap::fromImage(std::move(image));
    }
    return cached;
}

void CharmLibraryGrid::paintEvent(QPaintEvent* event) {
    QPainter p(viewport());
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    if (cards_.empty()) {
        paintEmpty(p);
        return;
    }
    const QRect dirty = event->rect();
    for (int i = 0; i < static_cast<int>(cards_.size()); ++i) {
        const QRect r = cardRect(i);
        if (r.bottom() + kShadowPad < dirty.top()) continue;
        if (r.top() - kShadowPad > dirty.bottom()) break;
        paintCard(p, i, r);
    }
}

void CharmLibraryGrid::paintCard(QPainter& p, int index, const QRect& rect) {
    const Card& card = cards_[static_cast<std::size_t>(index)];
    const bool hovering = index == hovered_;
    const bool reduce = StyleMotion::systemReducesMotion();
    const auto look = CollectiblePlate::look(card.isSelected, hovering, reduce);
    const QPalette& pal = palette();
    p.save();
    const QPointF centre = QRectF(rect).center();
    p.translate(centre);
    p.scale(look.scale, look.scale);
    p.translate(-centre);

    // The plate: cached shadow, quaternary fill, accent tint and border stroked inside its edge.
    p.drawPixmap(rect.topLeft() - QPoint(kShadowPad, kShadowPad), plateShadow(rect.size(), hovering));
    p.setPen(Qt::NoPen);
    p.setBrush(CustomizeTheme::withOpacity(CustomizeTheme::quaternary(pal), look.fillOpacity));
    p.drawRoundedRect(rect, kCorner, kCorner);
    const QColor accent = pal.color(QPalette::Highlight);
    if (look.accentTint > 0) {
        p.setBrush(CustomizeTheme::withOpacity(accent, look.accentTint));
        p.drawRoundedRect(rect, kCorner, kCorner);
    }
    const double inset = look.borderWidth / 2;
    p.setPen(QPen(look.borderIsAccent ? accent : CustomizeTheme::withOpacity(CustomizeTheme::primary(pal), 0.09),
                  look.borderWidth));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(rect).adjusted(inset, inset, -inset, -inset), kCorner - inset, kCorner - inset);
    if (hasFocus() && index == focused_) {
        p.setPen(QPen(CustomizeTheme::withOpacity(accent, 0.7), 2));
        p.drawRoundedRect(QRectF(rect).adjusted(-3, -3, 3, 3), kCorner + 3, kCorner + 3);
    }

    // The mount: a soft halo behind the thumbnail.
    const QRectF mount(rect.left() + 10, rect.top() + 14, rect.width() - 20, CharmThumbnail::mountSide);
    QRadialGradient halo(mount.center(), 62);
    halo.setColorAt(2.0 / 62, CustomizeTheme::withOpacity(CustomizeTheme::primary(pal), 0.09));
    halo.setColorAt(1, CustomizeTheme::withOpacity(CustomizeTheme::primary(pal), 0));
    p.setPen(Qt::NoPen);
    p.setBrush(halo);
    p.drawEllipse(mount.center(), 62, 62);
    const double side = CharmThumbnail::mountSide;
    const QRectF picture(mount.center().x() - side / 2, mount.top(), side, side);
    const CharmRef charm = model_.charm(card.item.id);
    const QPixmap thumbnail = thumbnails_.pixmap(card.item.id, *charm, side, devicePixelRatioF(), CustomizeTheme::isDark(pal));
    p.drawPixmap(picture, thumbnail, QRectF(QPointF(0, 0), QSizeF(thumbnail.size())));

    // The caption: name, then the region in upper case.
    QFont nameFont = font();
    nameFont.setPointSizeF(11);
    nameFont.setWeight(QFont::DemiBold);
    p.setFont(nameFont);
    p.setPen(CustomizeTheme::primary(pal));
    const QRectF nameRect(rect.left() + 10, mount.bottom() + 10, rect.width() - 20, 18);
    p.drawText(nameRect, Qt::AlignCenter | Qt::TextSingleLine,
               QFontMetrics(nameFont).elidedText(text(card.item.name), Qt::ElideRight, int(nameRect.width())));
    QFont regionFont = font();
    regionFont.setPointSizeF(8);
    regionFont.setLetterSpacing(QFont::AbsoluteSpacing, 0.5);
    p.setFont(regionFont);
    p.setPen(CustomizeTheme::tertiary(pal));
    const QRectF regionRect(nameRect.left(), nameRect.bottom() + 3, nameRect.width(), 14);
    p.drawText(regionRect, Qt::AlignCenter | Qt::TextSingleLine,
               QFontMetrics(regionFont).elidedText(text(card.item.region).toUpper(), Qt::ElideRight, int(regionRect.width())));

    // The star: always shown for a favourite, else only while hovered.
    if (card.isFavorite || hovering) {
        const QRectF star = starRect(index);
        p.setPen(Qt::NoPen);
        p.setBrush(CustomizeTheme::withOpacity(pal.color(QPalette::Base), 0.75));
        p.drawEllipse(star);
        QFont starFont = font();
        starFont.setPointSizeF(12);
        p.setFont(starFont);
        p.setPen(card.isFavorite ? QColor(255, 204, 0) : CustomizeTheme::secondary(pal));
        p.drawText(star, Qt::AlignCenter, card.isFavorite ? QStringLiteral("\u2605") : QStringLiteral("\u2606"));
    }
    // The rope badge: a check in an accent circle inset 9 points from the top-leading corner.
    if (card.isOnRope) {
        const QRectF badge(rect.left() + 9, rect.top() + 9, 15, 15);
        p.setPen(Qt::NoPen);
        p.setBrush(accent);
        p.drawEllipse(badge);
        QPainterPath check;
        check.moveTo(badge.left() + 4.2, badge.center().y() + 0.2);
        check.lineTo(badge.left() + 6.6, badge.center().y() + 2.6);
        check.lineTo(badge.right() - 4, badge.top() + 4.8);
        p.setPen(QPen(Qt::white, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(check);
    }
    p.restore();
}

void CharmLibraryGrid::paintEmpty(QPainter& p) {
    QString title, line;
    if (recentFilter_ && searchText_.empty()) {
        title = "Nothing hung yet";
        line = "Charms you put on the cord show up here, most recent first.";
    } else if (searchText_.empty()) {
        title = "No Results";
    } else {
        title = QStringLiteral("No Results for \u201C%1\u201D").arg(text(searchText_));
        line = "Check the spelling or try a new search.";
    }
    const QPalette& pal = palette();
    const QRect area = viewport()->rect().adjusted(margin, 0, -margin, 0);
    QFont titleFont = font();
    titleFont.setPointSizeF(16);
    titleFont.setWeight(QFont::Bold);
    p.setFont(titleFont);
    p.setPen(CustomizeTheme::secondary(pal));
    const int mid = area.center().y();
    p.drawText(QRect(area.left(), mid - 30, area.width(), 28), Qt::AlignCenter | Qt::TextSingleLine,
               QFontMetrics(titleFont).elidedText(title, Qt::ElideMiddle, area.width()));
    if (!line.isEmpty()) {
        p.setFont(font());
        p.setPen(CustomizeTheme::tertiary(pal));
        p.drawText(QRect(area.left(), mid + 2, area.width(), 40), Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, line);
    }
}

void CharmLibraryGrid::setHovered(int index) {
    if (index == hovered_) return;
    hovered_ = index;
    viewport()->update();
}

void CharmLibraryGrid::mouseMoveEvent(QMouseEvent* event) {
    setHovered(cardAt(event->position().toPoint()));
    QAbstractScrollArea::mouseMoveEvent(event);
}

void CharmLibraryGrid::leaveEvent(QEvent* event) {
    setHovered(-1);
    QAbstractScrollArea::leaveEvent(event);
}

void CharmLibraryGrid::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QAbstractScrollArea::mousePressEvent(event);
    const int index = cardAt(event->position().toPoint());
    if (index < 0) return;
    focused_ = index;
    const CharmID id = cards_[static_cast<std::size_t>(index)].item.id;
    // The star is a button of its own: it toggles the favourite without choosing the charm.
    if (starRect(index).contains(event->position().toPoint())) model_.toggleFavorite(id);
    else model_.choose(id);
}

void CharmLibraryGrid::ensureVisible(int index) {
    const QRect r = cardRect(index);
    QScrollBar* bar = verticalScrollBar();
    if (r.top() < 0) bar->setValue(bar->value() + r.top() - topPadding);
    else if (r.bottom() > viewport()->height()) bar->setValue(bar->value() + r.bottom() - viewport()->height() + bottomPadding);
}

void CharmLibraryGrid::keyPressEvent(QKeyEvent* event) {
    const int count = static_cast<int>(cards_.size());
    if (count == 0) return QAbstractScrollArea::keyPressEvent(event);
    int target = focused_;
    switch (event->key()) {
    case Qt::Key_Left: target -= 1; break;
    case Qt::Key_Right: target += 1; break;
    case Qt::Key_Up: target -= columns_.count; break;
    case Qt::Key_Down: target += columns_.count; break;
    case Qt::Key_Home: target = 0; break;
    case Qt::Key_End: target = count - 1; break;
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        const CharmID id = cards_[static_cast<std::size_t>(focused_)].item.id;
        model_.choose(id);
        return;
    }
    case Qt::Key_Menu:
        openMenu(focused_, viewport()->mapToGlobal(cardRect(focused_).center()));
        return;
    case Qt::Key_F10:
        if (event->modifiers() & Qt::ShiftModifier) {
            openMenu(focused_, viewport()->mapToGlobal(cardRect(focused_).center()));
            return;
        }
        [[fallthrough]];
    default: return QAbstractScrollArea::keyPressEvent(event);
    }
    if (target < 0 || target >= count) return;
    focused_ = target;
    ensureVisible(target);
    viewport()->update();
}

void CharmLibraryGrid::contextMenuEvent(QContextMenuEvent* event) {
    const int index = event->reason() == QContextMenuEvent::Mouse ? cardAt(viewport()->mapFromGlobal(event->globalPos())) : focused_;
    if (index < 0 || index >= static_cast<int>(cards_.size())) return;
    openMenu(index, event->globalPos());
}

void CharmLibraryGrid::openMenu(int index, QPoint globalPosition) {
    if (index < 0 || index >= static_cast<int>(cards_.size())) return;
    const CharmID id = cards_[static_cast<std::size_t>(index)].item.id;
    QMenu menu(this);
    menu.addAction(model_.isFavorite(id) ? "Remove from Favorites" : "Add to Favorites", this,
                   [this, id] { model_.toggleFavorite(id); });
    if (CharmLibraryViewModel::canDelete(id)) {
        menu.addSeparator();
        menu.addAction("Delete Charm\u2026", this, [this, id] { model_.deleteCharm(id); });
    }
    menu.exec(globalPosition);
}

bool CharmLibraryGrid::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const int index = cardAt(help->pos());
        if (index < 0) {
            QToolTip::hideText();
        } else {
            const Card& card = cards_[static_cast<std::size_t>(index)];
            const bool onStar = starRect(index).contains(help->pos());
            const QString tip = onStar ? QString(card.isFavorite ? "Remove from Favorites" : "Add to Favorites")
                                       : text(card.item.description);
            QToolTip::showText(help->globalPos(), tip.toHtmlEscaped(), viewport(), cardRect(index));
        }
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

void CharmLibraryGrid::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    viewport()->update();
}

void CharmLibraryGrid::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

} // namespace tovrel
