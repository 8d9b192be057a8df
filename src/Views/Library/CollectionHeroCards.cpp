/*
 * Paints one card per charm collection in a single widget inside a sideways scroll area and opens
 * a collection in the view model on a click, a key or an accessibility press. Each model change
 * reaches the row's refresh, which compares the model with its own record of what was showing and
 * starts a spring for every card that differs. Hover starts springs the same way; the springs call
 * back to repaint, and paintCard asks them for the present look. Key, mouse and accessibility
 * handlers share one focused index.
 */
#include "Views/Library/CollectionHeroCards.h"

#include "Services/CharmManager.h"
#include "Views/Customize/CustomizeTheme.h"
#include "Views/Library/CardMotions.h"
#include "Views/Library/CardPlate.h"
#include "Views/Library/CharmLibraryViewModel.h"
#include "Views/Library/EmptyState.h"
#include "Views/Library/LibraryAccessibility.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextLayout>
#include <QToolTip>
#include <algorithm>
#include <tuple>

namespace tovrel {

namespace {

QString text(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

constexpr int kCollections = static_cast<int>(caseCount<CharmCollection>());

CharmCollection collectionAt(int index) { return allCases<CharmCollection>()[static_cast<std::size_t>(index)]; }

// The painted row of cards inside the scroll area: one tab stop, the arrows move along it,
// Space or Return shows the collection.
class CardsRow : public QWidget, public AccessibleCards {
public:
    // showing_ is filled before refresh runs, so the first refresh finds no difference and no card
    // springs at the start.
    CardsRow(CharmLibraryViewModel& model, QScrollArea* area)
        : QWidget(area), AccessibleCards(this), model_(model), area_(area),
          motions_([this](const std::vector<std::string>& keys) { repaint(keys); }, this) {
        const int count = static_cast<int>(caseCount<CharmCollection>());
        for (const CharmCollection c : allCases<CharmCollection>()) showing_.push_back(model_.isShowing(c));
        setFixedSize(count * CollectionHeroCards::cardWidth + (count - 1) * CollectionHeroCards::spacing + 2 * 8,
                     CollectionHeroCards::cardHeight + 4 + 2 * 8);
        setMouseTracking(true);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setAccessibleName("Collections");
        refresh();
    }

    void refresh() {
        // The plates of cards shown or no longer shown spring.
        for (const CharmCollection c : allCases<CharmCollection>()) {
            const std::size_t i = caseNumber(c);
            const bool showing = model_.isShowing(c);
            // The spring runs from the recorded state to the new one, so the record may be
            // overwritten only after this line. Hover is the same at both ends.
            if (showing != showing_[i]) motions_.change(key(c), state(showing_[i], hovered_ == c), state(showing, hovered_ == c));
            showing_[i] = showing;
        }
        // Outside the row the keyboard comes back to the collection shown.
        if (!hasFocus()) {
            // With the focus inside, focused_ stays where the arrows left it. If the model shows
            // no collection the old index stays too; if it shows several, the last one wins.
            for (int i = 0; i < kCollections; ++i)
                if (model_.isShowing(collectionAt(i))) focused_ = i;
        }
        update();
        announceSelection();
    }

    int accessibleCardCount() const override { return kCollections; }
    AccessibleCard accessibleCard(int index) const override {
        const CharmCollection c = collectionAt(index);
        return {text(displayName(c)) + QStringLiteral(", %1 charms").arg(CharmLibraryViewModel::charmCount(c)), {},
                "Shows only this collection", model_.isShowing(c), {}};
    }
    QRect accessibleCardRect(int index) const override {
        const QRect r = cardRect(collectionAt(index));
        return QRect(mapToGlobal(r.topLeft()), r.size());
    }
    int accessibleFocusedCard() const override { return focused_; }
    void pressAccessibleCard(int index) override {
        if (index < 0 || index >= kCollections) return;
        focused_ = index;
        model_.open(collectionAt(index));
    }
    // With the focus already in the row this is an arrow move. Otherwise the index is set first,
    // because focusInEvent scrolls to whatever card focused_ names by then.
    void focusAccessibleCard(int index) override {
        if (index < 0 || index >= kCollections) return;
        if (hasFocus()) rove(index);
        else {
            focused_ = index;
            setFocus(Qt::OtherFocusReason);
        }
    }

    // The cards stand at a step of 236 + 12 = 248 points: card 0 starts at x = 8, card 1 at 256.
    // Painting, hit testing, scrolling and accessibility all go through here and so agree.
    static QRect cardRect(CharmCollection c) {
        const int i = static_cast<int>(caseNumber(c));
        return QRect(8 + i * (CollectionHeroCards::cardWidth + CollectionHeroCards::spacing), 8 + 2,
                     CollectionHeroCards::cardWidth, CollectionHeroCards::cardHeight);
    }

    std::optional<CharmCollection> at(QPoint point) const {
        for (const CharmCollection c : allCases<CharmCollection>())
            if (cardRect(c).contains(point)) return c;
        return std::nullopt;
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        for (const CharmCollection c : allCases<CharmCollection>()) {
            const QRect r = cardRect(c);
            // The margin matches the one by which setHovered and repaint widen their updates. Were
            // it smaller here, an update of the border alone would clear what a card draws there
            // without painting it again.
            if (!r.adjusted(-16, -16, 16, 16).intersects(event->rect())) continue;
            paintCard(p, c, r);
        }
        if (hasFocus()) paintCardFocusRing(p, cardRect(collectionAt(focused_)), 14, palette());
    }

    // rove ignores an index off either end, so Left on the first card does nothing and does not
    // wrap. The event still counts as handled and does not go on to the scroll area.
    void keyPressEvent(QKeyEvent* event) override {
        switch (event->key()) {
        case Qt::Key_Left: rove(focused_ - 1); return;
        case Qt::Key_Right: rove(focused_ + 1); return;
        case Qt::Key_Home: rove(0); return;
        case Qt::Key_End: rove(kCollections - 1); return;
        case Qt::Key_Space:
        case Qt::Key_Return:
        case Qt::Key_Enter: model_.open(collectionAt(focused_)); return;
        default: QWidget::keyPressEvent(event);
        }
    }

    // Qt gives the focus of a click before it delivers the press, so focused_ is still the old
    // card here, and scrolling to it would move the row under the pointer.
    void focusInEvent(QFocusEvent* event) override {
        QWidget::focusInEvent(event);
        // A click chooses its own card; only the keyboard brings the focused one into view.
        if (event->reason() == Qt::MouseFocusReason) update();
        else showFocused();
        announceFocusAfterWidget();
    }

    void focusOutEvent(QFocusEvent* event) override {
        QWidget::focusOutEvent(event);
        update();
    }

    void mouseMoveEvent(QMouseEvent* event) override {
        setHovered(at(event->position().toPoint()));
    }

    void leaveEvent(QEvent*) override { setHovered(std::nullopt); }

    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton) return;
        if (const auto c = at(event->position().toPoint())) {
            focused_ = static_cast<int>(caseNumber(*c));
            model_.open(*c);
        }
    }

    bool event(QEvent* event) override {
        if (event->type() == QEvent::ToolTip) {
            auto* help = static_cast<QHelpEvent*>(event);
            if (const auto c = at(help->pos())) QToolTip::showText(help->globalPos(), text(summary(*c)).toHtmlEscaped(), this, cardRect(*c));
            else QToolTip::hideText();
            return true;
        }
        return QWidget::event(event);
    }

private:
    // The motions know a card only by this string, such as "2" for case number 2, so change, look
    // and repaint must all use it.
    static std::string key(CharmCollection c) { return std::to_string(caseNumber(c)); }
    static CardState state(bool showing, bool hovering) { return {showing, false, false, hovering}; }

    // Touches at most two cards: the one left goes from hovered to plain, the one entered the
    // other way. Moving into a gap gives only the first half, as the empty side is skipped. The
    // early return keeps moves within one card from starting the motion again.
    void setHovered(std::optional<CharmCollection> c) {
        if (c == hovered_) return;
        const auto previous = hovered_;
        hovered_ = c;
        for (const auto& [card, from, to] : {std::tuple{previous, true, false}, std::tuple{c, false, true}}) {
            if (!card) continue;
            const bool showing = showing_[caseNumber(*card)];
            motions_.change(key(*card), state(showing, from), state(showing, to));
            update(cardRect(*card).adjusted(-16, -16, 16, 16));
        }
    }

    void repaint(const std::vector<std::string>& keys) {
        for (const CharmCollection c : allCases<CharmCollection>()) {
            if (std::find(keys.begin(), keys.end(), key(c)) != keys.end()) update(cardRect(c).adjusted(-16, -16, 16, 16));
        }
    }

    void rove(int index) {
        if (index < 0 || index >= kCollections || index == focused_) return;
        focused_ = index;
        showFocused();
        announceFocus();
    }

    void showFocused() {
        const QRect r = cardRect(collectionAt(focused_));
        // ensureVisible takes a point and margins around it. Card 1 spans 256 to 491 with its
        // centre at 373, so a margin of 118 + 8 = 126 asks for 247 to 499, the card and its ring.
        area_->ensureVisible(r.center().x(), r.center().y(), r.width() / 2 + spacingRoom, 0);
        update();
    }
    static constexpr int spacingRoom = 8; // the row's own padding, so the ring shows whole

    void paintCard(QPainter& p, CharmCollection c, const QRect& r) {
        // Uses the recorded state and not the model's, so a paint between a model change and
        // refresh still shows the state from which the spring will start.
        const CardLook look = motions_.look(key(c), state(showing_[caseNumber(c)], hovered_ == c));
        p.save();
        plates_.paint(p, r, 14, look.selection, look.hover, palette(), devicePixelRatioF());
        const QPalette& pal = palette();
        // The cover, centred in its frame; the offsets move the drawing only.
        const auto fan = CollectionHeroCards::cover(c);
        const int n = static_cast<int>(fan.size());
        // Three thumbnails give 2 * 13 + 42 = 68 points; the max keeps an empty cover as wide as
        // one thumbnail.
        const int frameWidth = std::max(n - 1, 0) * CollectionHeroCards::fanStep + CollectionHeroCards::thumbnail;
        const QRect frame(r.left() + 12, r.center().y() - CollectionHeroCards::coverHeight / 2, frameWidth,
                          CollectionHeroCards::coverHeight);
        // The top left corner of a thumbnail centred in the frame, from which the offsets count.
        // In a 68-point frame it lies 33 - 21 = 12 points in, so the thumbnail at offset 26 ends
        // at 80, beyond the frame.
        const QPointF stack(frame.center().x() - CollectionHeroCards::thumbnail / 2.0,
                            frame.center().y() - CollectionHeroCards::thumbnail / 2.0);
        const bool dark = CustomizeTheme::isDark(pal);
        for (const auto& member : fan) {
            const CharmID id = CharmID::builtIn(member.kind);
            const CharmRef charm = model_.charm(id);
            const QPixmap picture = thumbnails_.pixmap(id, *charm, CollectionHeroCards::thumbnail, devicePixelRatioF(), dark);
            // The inset of 0.92 draws the preview's 0.78 charm larger about its centre.
            const double side = CollectionHeroCards::thumbnail * 0.92 / CharmThumbnail::mountInset;
            const QPointF centre = stack + QPointF(member.offset + CollectionHeroCards::thumbnail / 2.0, CollectionHeroCards::thumbnail / 2.0);
            // The source rectangle is in the pixmap's own pixels, not in points, so the full size
            // is needed to draw the whole picture on a high-density screen.
            p.drawPixmap(QRectF(centre.x() - side / 2, centre.y() - side / 2, side, side), picture,
                         QRectF(QPointF(0, 0), QSizeF(picture.size())));
        }
        // The texts beside it.
        const int left = frame.right() + 1 + 12;
        const int width = r.right() - 12 - left;
        QFont name = font();
        name.setWeight(QFont::DemiBold);
        p.setFont(name);
        p.setPen(CustomizeTheme::primary(pal));
        const QFontMetrics nameMetrics(name);
        int y = r.top() + 11;
        p.drawText(QRect(left, y, width, nameMetrics.height()), Qt::AlignLeft | Qt::TextSingleLine,
                   nameMetrics.elidedText(text(chipName(c)), Qt::ElideRight, width));
        y += nameMetrics.height() + 2;
        QFont count = font();
        count.setPointSizeF(count.pointSizeF() * 0.8);
        count.setWeight(QFont::Medium);
        p.setFont(count);
        p.setPen(CustomizeTheme::tertiary(pal));
        const QFontMetrics countMetrics(count);
        p.drawText(QRect(left, y, width, countMetrics.height()), Qt::AlignLeft | Qt::TextSingleLine,
                   QStringLiteral("%1 charms").arg(CharmLibraryViewModel::charmCount(c)));
        y += countMetrics.height() + 2;
        QFont caption = font();
        caption.setPointSizeF(caption.pointSizeF() * 0.88);
        p.setFont(caption);
        p.setPen(CustomizeTheme::secondary(pal));
        const QFontMetrics captionMetrics(caption);
        // As many lines as fit, but at least one and at most two: 35 points left at a line spacing
        // of 15 give 2, while 10 points give 0, raised to 1.
        const int lines = std::max(1, std::min(2, (r.bottom() - y) / captionMetrics.lineSpacing()));
        for (const QString& line : CollectionHeroCards::summaryLines(text(summary(c)), caption, width, lines)) {
            p.drawText(QRect(left, y, width, captionMetrics.height()), Qt::AlignLeft | Qt::TextSingleLine, line);
            y += captionMetrics.lineSpacing();
        }
        p.restore();
    }

    CharmLibraryViewModel& model_;
    QScrollArea* area_;
    int focused_ = 0;
    std::optional<CharmCollection> hovered_;
    CardPlate plates_;
    CharmThumbnail thumbnails_;
    CardMotions motions_;
    std::vector<bool> showing_; // as last painted, per collection
};

} // namespace

std::vector<CollectionHeroCards::CoverCharm> CollectionHeroCards::cover(CharmCollection collection) {
    const auto members = charms(collection);
    std::vector<CharmKind> kinds;
    if (caseNumber(collection) == 2) {
        // These count from 0. An index beyond the end of a smaller collection is skipped, and the
        // fan has fewer charms.
        for (const std::size_t index : {2u, 13u, 11u})
            if (index < members.size()) kinds.push_back(members[index]);
    } else {
        for (std::size_t i = 0; i < members.size() && i < 3; ++i) kinds.push_back(members[i]);
    }
    // Kinds A, B, C come out as C at offset 0 with z 1, B at 13 with z 2 and A at 26 with z 3, so
    // painting in list order needs no sorting.
    const int n = static_cast<int>(kinds.size());
    std::vector<CoverCharm> fan;
    // Painted from the lowest: the last kind first.
    for (int i = n - 1; i >= 0; --i) fan.push_back({kinds[static_cast<std::size_t>(i)], (n - 1 - i) * fanStep, n - i});
    return fan;
}

CollectionHeroCards::CollectionHeroCards(CharmLibraryViewModel& model, QWidget* parent)
    : SidewaysScrollArea(parent), model_(model) {
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::NoFocus); // the row's tab stop is the cards themselves
    // setWidget takes ownership of the row and turns on its background filling, so the calls below
    // that turn filling off have to come after it.
    setWidget(new CardsRow(model_, this));
    setFixedHeight(widget()->height());
    setAccessibleName("Collections");
    viewport()->setAutoFillBackground(false);
    widget()->setAutoFillBackground(false);
    subscriptions_.push_back(model_.changed().subscribe([this] { refresh(); }));
}

// Lets QTextLayout break the text until one line short of the limit, then takes all that remains
// as one elided line. With maxLines 2, a text of four lines gives its first line and a second
// entry that ends in an ellipsis; a text that fits on one line gives one entry. maxLines must be
// at least 1 for the cut to take place.
QStringList CollectionHeroCards::summaryLines(const QString& summary, const QFont& font, int width, int maxLines) {
    const QFontMetrics metrics(font);
    QStringList lines;
    QTextLayout layout(summary, font);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The width has to be set before textLength is read, because setting it is what breaks the
        // line.
        line.setLineWidth(width);
        if (lines.size() + 1 == maxLines) {
            // The last line shown holds the rest, cut with an ellipsis where it does not fit.
            lines << metrics.elidedText(summary.mid(line.textStart()).simplified(), Qt::ElideRight, width);
            break;
        }
        lines << summary.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}

QRect CollectionHeroCards::cardRect(CharmCollection collection) const { return CardsRow::cardRect(collection); }

// The cast holds as long as the widget is the CardsRow installed by the constructor.
void CollectionHeroCards::refresh() { static_cast<CardsRow*>(widget())->refresh(); }

} // namespace tovrel
