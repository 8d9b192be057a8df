/*
 * Paints the charms that the model lists as cards of one scrolling widget. On each change signal
 * refresh() copies the items and their flags into cards_, and the base class then asks for keys,
 * states and painting by index into that vector. The caption layouts in drawn_ run parallel to it
 * and start afresh with it, while the thumbnails are cached by charm id and stay across refreshes.
 * Clicks and menu choices go back to the model, whose signals can replace the cards while the
 * handler is still running.
 */
#include "Views/Library/CharmLibraryGrid.h"

#include "Services/CharmManager.h"
#include "Services/CustomCharmStore.h"
#include "Views/Customize/CustomizeTheme.h"
#include "Views/Library/CharmLibraryViewModel.h"
#include "Views/Library/CollectionHeroCards.h"
#include "Views/Library/EmptyState.h"

#include <QMenu>
#include <QPainter>
#include <QRadialGradient>
#include <QScrollBar>
#include <cmath>

namespace tovrel {

namespace {

// Shared by the plate and the focus ring, so that both follow the same outline.
constexpr double kCorner = 16;

QString text(const std::string& s) { return QString::fromStdString(s); }

} // namespace

// The thumbnail cache reports a charm by id, and storageValue() is the same string that cardKey()
// returns, so the repaint is asked for that card alone.
CharmLibraryGrid::CharmLibraryGrid(CharmLibraryViewModel& model, QWidget* parent)
    : PaintedCardGrid(minimumColumn, maximumColumn, cardHeight, parent), model_(model),
      thumbnails_([this](const CharmID& id) { repaintCards({id.storageValue()}); }), hero_(new CollectionHeroCards(model, viewport())) {
    setAccessibleName("Charms");
    for (ChangeSignal* signal : model_.observedSignals())
        subscriptions_.push_back(signal->subscribe([this] { refresh(); }));
    refresh();
}

void CharmLibraryGrid::refresh() {
    std::vector<Card> cards;
    for (CharmLibraryItem& item : model_.items()) {
        // Copied first, because the next line moves the item, id included, before the flags are
        // looked up with it.
        const CharmID id = item.id;
        cards.push_back({std::move(item), model_.isSelected(id), model_.isOnRope(id), model_.isFavorite(id)});
    }
    cards_ = std::move(cards);
    // A fresh entry has width -1, which matches no column, so each caption is laid out again on
    // its first paint.
    drawn_.assign(cards_.size(), Drawn{});
    // Kept with the cards, so that paintEmpty() words its message for the same search and filter
    // that gave the empty list.
    searchText_ = model_.searchText();
    recentFilter_ = model_.filter().is<CharmLibraryViewModel::Filter::Recent>();
    hero_->setVisible(model_.collection() == LibraryCollection::charms && searchText_.empty() && !cards_.empty());
    // Comes last, so that whatever the base class asks of the overrides is answered from the new
    // cards and the new header state.
    cardsChanged();
}

// isVisibleTo() asks whether the header would show if the grid did, so the space is already right
// before the grid itself is on screen.
int CharmLibraryGrid::headerSpace() const { return hero_->isVisibleTo(this) ? topPadding + hero_->height() : 0; }

// The header is a child widget of the viewport and not painted content, so it has to be shifted by
// the scroll offset: scrolled down by 100, its top lies at topPadding - 100.
void CharmLibraryGrid::placeHeader() {
    hero_->setGeometry(margin, topPadding - verticalScrollBar()->value(), std::max(0, viewport()->width() - 2 * margin),
                       hero_->height());
}

std::string CharmLibraryGrid::cardKey(int index) const { return cards_[static_cast<std::size_t>(index)].item.id.storageValue(); }

CardState CharmLibraryGrid::cardState(int index) const {
    const Card& card = cards_[static_cast<std::size_t>(index)];
    return {card.isSelected, card.isOnRope, card.isFavorite, false};
}

// Nothing else needs resetting: thumbnail() asks the cache again at the next paint.
void CharmLibraryGrid::reclaimThumbnails() { thumbnails_.clear(); }

CharmThumbnail::Picture CharmLibraryGrid::thumbnail(const Card& card) {
    const CharmID& id = card.item.id;
    // The view's and a row's beyond either edge: the cards in view never push each other out,
    // and a scroll a row either way finds its pictures.
    thumbnails_.setFewestKept(static_cast<std::size_t>(cardsInView(1)));
    const bool dark = CustomizeTheme::isDark(palette());
    // An import is drawn from its picture file; a built-in charm takes the other route below and
    // may come back null at first, until the callback given in the constructor repaints its card.
    if (const auto custom = id.customID()) {
        // Never the charm itself: that would decode and keep its whole picture.
        return thumbnails_.pixmap(
            id, [&] { return model_.charmManager().customStore().pictureFile(*custom); }, CharmThumbnail::mountSide,
            devicePixelRatioF(), dark);
    }
    return thumbnails_.pixmapLater(id, model_.charm(id), CharmThumbnail::mountSide, devicePixelRatioF(), dark);
}

// Laying out on demand means that cards never scrolled into view cost nothing. The width acts as
// the key: after a first paint at 140, later paints at 140 return the stored layout at once.
CharmLibraryGrid::Drawn& CharmLibraryGrid::drawn(int index, int width) {
    Drawn& d = drawn_[static_cast<std::size_t>(index)];
    const Card& card = cards_[static_cast<std::size_t>(index)];
    if (d.width != width) {
        // Laid out once: the caption's glyphs are placed again only when the column changes.
        QFont nameFont = font();
        nameFont.setPointSizeF(11);
        nameFont.setWeight(QFont::DemiBold);
        d.name = QStaticText(QFontMetrics(nameFont).elidedText(text(card.item.name), Qt::ElideRight, width));
        // A name can hold characters that look like markup; left to detect the format itself,
        // QStaticText could take them for rich text.
        d.name.setTextFormat(Qt::PlainText);
        // Prepared with the font that paintCard() sets. The two must stay alike, or Qt lays the
        // text out again while painting.
        d.name.prepare(QTransform(), nameFont);
        QFont regionFont = font();
        regionFont.setPointSizeF(8);
        regionFont.setLetterSpacing(QFont::AbsoluteSpacing, 0.5);
        d.region = QStaticText(QFontMetrics(regionFont).elidedText(text(card.item.region).toUpper(), Qt::ElideRight, width));
        d.region.setTextFormat(Qt::PlainText);
        d.region.prepare(QTransform(), regionFont);
        d.width = width;
    }
    return d;
}

// Paints from back to front: the plate with its halo, the focus ring, the thumbnail, the caption,
// then the star and badge on top.
void CharmLibraryGrid::paintCard(QPainter& p, int index, const QRect& rect, const CardLook& look) {
    const Card& card = cards_[static_cast<std::size_t>(index)];
    const QPalette& pal = palette();
    // The mount: a soft halo behind the thumbnail, laid into the plate's pictures.
    const QRectF mount(rect.left() + 10, rect.top() + 14, rect.width() - 20, CharmThumbnail::mountSide);
    // The number joins the colour's 32 bits with the ratio in hundredths in the low 16 bits (150
    // for a ratio of 1.5), so it differs when either does. The last value places the 124-point
    // halo relative to the card: on a card 160 wide the mount's centre is at 80, so the halo
    // starts at 80 - 62 = 18.
    const CardPlate::Inlay glow{[this] { return halo(CustomizeTheme::primary(palette()), devicePixelRatioF()); },
                                (qint64{CustomizeTheme::primary(pal).rgba()} << 16) | std::lround(devicePixelRatioF() * 100),
                                mount.center() - QPointF(62, 62) - QPointF(rect.topLeft())};
    plate().paint(p, rect, kCorner, look.selection, look.hover, pal, devicePixelRatioF(), &glow);
    if (index == focusedCard()) paintFocusRing(p, rect, kCorner);

    const double side = CharmThumbnail::mountSide;
    const Drawn& d = drawn(index, rect.width() - 20);
    // At the device's own size: drawn pixel for pixel, never scaled.
    thumbnail(card).draw(p, QPointF(mount.center().x() - side / 2, mount.top()));

    // The caption: name, then the region in upper case, each centred.
    QFont nameFont = font();
    nameFont.setPointSizeF(11);
    nameFont.setWeight(QFont::DemiBold);
    p.setFont(nameFont);
    p.setPen(CustomizeTheme::primary(pal));
    const QRectF nameRect(rect.left() + 10, mount.bottom() + 10, rect.width() - 20, 18);
    const QSizeF nameSize = d.name.size();
    // Static text is drawn from its top left corner, so centring is worked out from its size: a
    // name 60 wide in a space of 140 starts 40 in.
    p.drawStaticText(QPointF(nameRect.center().x() - nameSize.width() / 2, nameRect.center().y() - nameSize.height() / 2), d.name);
    QFont regionFont = font();
    regionFont.setPointSizeF(8);
    regionFont.setLetterSpacing(QFont::AbsoluteSpacing, 0.5);
    p.setFont(regionFont);
    p.setPen(CustomizeTheme::tertiary(pal));
    // The vertical steps used in this method (14, the mount, 10, 18, 3, 14) are the ones summed in
    // cardHeight; change them together.
    const QRectF regionRect(nameRect.left(), nameRect.bottom() + 3, nameRect.width(), 14);
    const QSizeF regionSize = d.region.size();
    p.drawStaticText(QPointF(regionRect.center().x() - regionSize.width() / 2, regionRect.center().y() - regionSize.height() / 2),
                     d.region);

    paintStarAndBadge(p, starRect(index), QRectF(rect.left() + 9, rect.top() + 9, 15, 15), card.isFavorite, look, pal);
}

QPixmap CharmLibraryGrid::halo(const QColor& colour, double ratio) {
    // Sized in device pixels, 248 a side at a ratio of 2. With the ratio set on the image, the
    // painter below still works in the same 124 points.
    QImage image(QSize(124, 124) * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QRadialGradient light(QPointF(62, 62), 62);
    // Full strength reaches 2 points from the centre and fades to nothing at the rim, so the
    // circle shows no edge.
    light.setColorAt(2.0 / 62, CustomizeTheme::withOpacity(colour, 0.09));
    light.setColorAt(1, CustomizeTheme::withOpacity(colour, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(light);
    p.drawEllipse(QPointF(62, 62), 62, 62);
    // The painter must let go of the image before it is moved from.
    p.end();
    return QPixmap::fromImage(std::move(image));
}

void CharmLibraryGrid::paintEmpty(QPainter& p) {
    const QRect area = viewport()->rect().adjusted(margin, 0, -margin, 0);
    // Only an empty Recent list without a search has its own message; other empty lists get the
    // search wording, even when the search text is empty.
    if (recentFilter_ && searchText_.empty())
        paintUnavailable(p, area, palette(), font(), nothingHungYetText().title, nothingHungYetText().line);
    else
        paintSearchUnavailable(p, area, palette(), font(), searchText_);
}

// Copies of the id: the model's observers rebuild the cards while it acts.
void CharmLibraryGrid::chooseCard(int index) {
    const CharmID id = cards_[static_cast<std::size_t>(index)].item.id;
    model_.choose(id);
}

void CharmLibraryGrid::toggleStar(int index) {
    const CharmID id = cards_[static_cast<std::size_t>(index)].item.id;
    model_.toggleFavorite(id);
}

QString CharmLibraryGrid::cardToolTip(int index, bool onStar) const {
    const Card& card = cards_[static_cast<std::size_t>(index)];
    if (onStar) return card.isFavorite ? "Remove from Favorites" : "Add to Favorites";
    return text(card.item.description);
}

void CharmLibraryGrid::openMenu(int index, QPoint globalPosition) {
    if (index < 0 || index >= cardCount()) return;
    const CharmID id = cards_[static_cast<std::size_t>(index)].item.id;
    // exec() runs an event loop of its own, during which a signal may refresh the cards. The
    // actions therefore hold a copy of the id, not the index or a reference into cards_.
    QMenu menu(this);
    menu.addAction(model_.isFavorite(id) ? "Remove from Favorites" : "Add to Favorites", this,
                   [this, id] { model_.toggleFavorite(id); });
    if (CharmLibraryViewModel::canDelete(id)) {
        menu.addSeparator();
        menu.addAction("Delete Charm\u2026", this, [this, id] { model_.deleteCharm(id); });
    }
    menu.exec(globalPosition);
}

} // namespace tovrel
