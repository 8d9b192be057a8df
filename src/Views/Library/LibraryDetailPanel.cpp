/*
 * Builds the sidebar panel for the selected charm or rope style and keeps it in step with the
 * model. The constructor lays out both pages once; afterwards only texts, colours, visibility and
 * callbacks change. A model signal runs refresh(), which compares pageIdentity() with
 * shownIdentity_ to decide on a cross-fade and then calls showPage(). That reads the model, fills
 * the widgets and hands an Actions value to showActions(), which stores it in actions_. The
 * buttons run what actions_ holds when they are clicked.
 */
#include "Views/Library/LibraryDetailPanel.h"

#include "Models/RopeStyle.h"
#include "Views/Customize/CustomizeTheme.h"
#include "Views/Customize/Hairline.h"
#include "Views/Customize/SymbolIcon.h"
#include "Views/Library/CharmLibraryViewModel.h"
#include "Views/Library/FadeTransition.h"
#include "Views/Library/RopeSwatch.h"
#include "Views/Library/TagCloud.h"
#include "Views/Overlay/CharmView.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadialGradient>
#include <QStackedLayout>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace tovrel {

namespace {

QString text(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

// The star's gold: bright on a dark panel, a deep amber that reads on a light one.
QColor favoriteColor(const QPalette& palette) {
    return CustomizeTheme::isDark(palette) ? QColor(255, 204, 0) : QColor(128, 84, 0);
}

// The preview well: a soft radial light on a quiet rounded plate, 158 points tall.
class PreviewWell : public QWidget {
public:
    PreviewWell() { setFixedHeight(158); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QPalette& pal = palette();
        const QRectF area = QRectF(rect());
        p.setPen(Qt::NoPen);
        p.setBrush(CustomizeTheme::withOpacity(CustomizeTheme::quaternary(pal), 0.4));
        p.drawRoundedRect(area, 16, 16);
        QRadialGradient light(area.center(), 86);
        // The light keeps one strength for 2 points round the centre, then fades to nothing at 86.
        // The well's top and bottom edges lie 79 points out, where 7/84, a twelfth, of the
        // strength is left.
        light.setColorAt(2.0 / 86, CustomizeTheme::withOpacity(CustomizeTheme::primary(pal), 0.1));
        light.setColorAt(1, CustomizeTheme::withOpacity(CustomizeTheme::primary(pal), 0));
        p.setBrush(light);
        p.drawRect(area);
        p.setPen(QPen(CustomizeTheme::withOpacity(CustomizeTheme::primary(pal), 0.08), 1));
        p.setBrush(Qt::NoBrush);
        // Half a point in on each side keeps the 1-point line wholly inside the widget, and 15.5
        // is the plate's radius of 16 less that half.
        p.drawRoundedRect(area.adjusted(0.5, 0.5, -0.5, -0.5), 15.5, 15.5);
    }
};

QLabel* plainLabel(bool wrap) {
    auto* label = new QLabel;
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(wrap);
    return label;
}

// The description: the row that gives up height first when the sidebar is short. It asks for
// what its text needs at its fixed width, but may be cut down to nothing, so the well and the
// heading above it are never squeezed into each other.
class YieldingLabel : public QLabel {
public:
    explicit YieldingLabel(int width) {
        setTextFormat(Qt::PlainText);
        setWordWrap(true);
        setAlignment(Qt::AlignLeft | Qt::AlignTop);
        setFixedWidth(width);
    }
    // With height-for-width on, the layout would take the wrapped height as a minimum and could
    // not cut the label down. Off, it goes by sizeHint() and minimumSizeHint(), and the wrapped
    // height is only a wish.
    bool hasHeightForWidth() const override { return false; }
    QSize sizeHint() const override { return {width(), heightForWidth(width())}; }
    QSize minimumSizeHint() const override { return {width(), 0}; }
};

} // namespace

// The pointer is dereferenced at once, so it must not be null; the parameter keeps the model alive
// while the other constructor runs.
LibraryDetailPanel::LibraryDetailPanel(std::shared_ptr<CharmLibraryViewModel> model, int width, QWidget* parent)
    : LibraryDetailPanel(*model, width, parent) {
    // Moving the pointer leaves the model where it is, so model_ still refers to it. kept_ is
    // declared before subscriptions_ and so is destroyed after them.
    kept_ = std::move(model);
}

LibraryDetailPanel::LibraryDetailPanel(CharmLibraryViewModel& model, int width, QWidget* parent)
    : QWidget(parent), model_(model) {
    setFixedWidth(width);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new Hairline(Qt::Horizontal));

    // showPage() picks pages by number: 0 is the placeholder, 1 the page shared by charms and
    // ropes, so they must be added in this order. The same goes for the preview's stack, with the
    // charm at 0 and the swatch at 1.
    pages_ = new QStackedWidget;
    placeholder_ = plainLabel(true);
    placeholder_->setText("Nothing selected");
    placeholder_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    pages_->addWidget(placeholder_);

    auto* page = new QWidget;
    auto* rows = new QVBoxLayout(page);
    rows->setContentsMargins(0, 14, 0, 14);
    rows->setSpacing(12);
    mount_ = new PreviewWell;
    auto* stack = new QStackedLayout(mount_);
    stack->setStackingMode(QStackedLayout::StackAll);
    stack->setContentsMargins(0, 16, 0, 16);
    charmView_ = new CharmView(nullptr, 0.84);
    swatch_ = new RopeSwatch(RopeStyle::thread);
    swatch_->setFixedWidth(56);
    auto* swatchHolder = new QWidget;
    auto* swatchRow = new QHBoxLayout(swatchHolder);
    swatchRow->setContentsMargins(0, 0, 0, 0);
    swatchRow->addWidget(swatch_, 0, Qt::AlignHCenter);
    swatchHolder->setAccessibleName(QString());
    stack->addWidget(charmView_);
    stack->addWidget(swatchHolder);
    rows->addWidget(mount_);

    auto* heading = new QVBoxLayout;
    heading->setSpacing(4);
    title_ = plainLabel(true);
    QFont big = title_->font();
    big.setPointSizeF(big.pointSizeF() * 1.4);
    big.setWeight(QFont::DemiBold);
    title_->setFont(big);
    badge_ = plainLabel(true);
    QFont small = badge_->font();
    small.setPointSizeF(small.pointSizeF() * 0.8);
    small.setWeight(QFont::Medium);
    small.setLetterSpacing(QFont::AbsoluteSpacing, 0.6);
    badge_->setFont(small);
    heading->addWidget(title_);
    heading->addWidget(badge_);
    rows->addLayout(heading);
    description_ = new YieldingLabel(width);
    rows->addWidget(description_);
    tags_ = new TagCloud;
    rows->addWidget(tags_);
    rows->addStretch(1);
    rows->addSpacing(12);
    rows->addWidget(new Hairline(Qt::Horizontal));
    // The check is drawn: a font may have no glyph for it.
    onRopeRow_ = new QWidget;
    auto* onRopeLine = new QHBoxLayout(onRopeRow_);
    onRopeLine->setContentsMargins(0, 0, 0, 0);
    onRopeLine->setSpacing(4);
    onRopeMark_ = new QLabel;
    onRope_ = plainLabel(false);
    onRope_->setText("On the rope");
    onRopeLine->addWidget(onRopeMark_);
    onRopeLine->addWidget(onRope_, 1);
    add_ = new QPushButton;
    add_->setDefault(true);
    add_->setMinimumHeight(30);
    // The callback is looked up in actions_ at the click, so one connection serves charms and
    // ropes alike; an empty function makes the click do nothing.
    connect(add_, &QPushButton::clicked, this, [this] { if (actions_.add) actions_.add(); });
    full_ = plainLabel(false);
    full_->setText("The rope is full");
    rows->addWidget(onRopeRow_);
    rows->addWidget(add_);
    rows->addWidget(full_);
    auto* secondary = new QHBoxLayout;
    secondary->setSpacing(0);
    favorite_ = new QToolButton;
    favorite_->setAutoRaise(true);
    // The star is an icon, not a character: a font may have no glyph for it.
    favorite_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    favorite_->setIconSize(QSize(14, 14));
    connect(favorite_, &QToolButton::clicked, this, [this] { if (actions_.toggleFavorite) actions_.toggleFavorite(); });
    delete_ = new QToolButton;
    delete_->setAutoRaise(true);
    delete_->setToolButtonStyle(Qt::ToolButtonIconOnly);
    delete_->setIconSize(QSize(16, 16));
    connect(delete_, &QToolButton::clicked, this, [this] { if (actions_.remove) actions_.remove(); });
    secondary->addWidget(favorite_);
    secondary->addStretch(1);
    secondary->addSpacing(8);
    secondary->addWidget(delete_);
    rows->addLayout(secondary);
    pages_->addWidget(page);
    column->addWidget(pages_, 1);

    // Each signal leads to the same full refresh, so a new kind of change needs no code here once
    // observedSignals() lists it.
    for (ChangeSignal* signal : model_.observedSignals())
        subscriptions_.push_back(signal->subscribe([this] { refresh(); }));
    refresh();
}

// Gives a key that changes when another charm or rope is chosen, but not when, say, a favourite is
// toggled. The prefixes keep the two kinds apart: the rope style with value 2 gives "rope/2". No
// selected charm gives an empty string.
std::string LibraryDetailPanel::pageIdentity() const {
    if (model_.collection() == LibraryCollection::ropes) return "rope/" + std::to_string(static_cast<int>(model_.selectedRope()));
    const auto item = model_.selectedItem();
    return item ? "charm/" + item->id.storageValue() : std::string();
}

void LibraryDetailPanel::refresh() {
    // Another charm or rope is a new page: the old one fades out over the new one fading in,
    // with the selection spring, whatever the reduced-motion flag.
    std::string identity = pageIdentity();
    // A hidden panel changes without a fade, but shownIdentity_ is still updated, so the change is
    // not faded later when the panel appears.
    const bool replaced = identity != shownIdentity_ && isVisible();
    shownIdentity_ = std::move(identity);
    // This has to come first, while pages_ still shows the old content.
    if (replaced) FadingSnapshot::fadeOut(pages_, StyleMotion::Kind::settle);
    // Tells showActions() that the whole page is fading already, so the star does not fade on its
    // own as well.
    replacingPage_ = replaced;
    showPage();
    replacingPage_ = false;
    if (replaced) fadeIn(pages_, StyleMotion::Kind::settle);
}

// Goes to showPage() rather than refresh(), as new colours are no new page and need no fade.
// showPage() sets palettes on the child widgets, not on the panel, so it does not lead back here.
void LibraryDetailPanel::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) showPage();
}

// Rewrites the whole page from the model's present state. The palettes are derived from the
// panel's own each time, so a switch between light and dark leaves no old colour behind.
void LibraryDetailPanel::showPage() {
    const QPalette& pal = palette();
    QPalette quiet = pal;
    quiet.setColor(QPalette::WindowText, CustomizeTheme::secondary(pal));
    description_->setPalette(quiet);
    placeholder_->setPalette(quiet);
    QPalette faint = pal;
    faint.setColor(QPalette::WindowText, CustomizeTheme::tertiary(pal));
    badge_->setPalette(faint);
    full_->setPalette(faint);
    QPalette accent = pal;
    accent.setColor(QPalette::WindowText, pal.color(QPalette::Highlight));
    onRopeRow_->setPalette(accent);
    onRopeMark_->setPixmap(symbolIcon("checkmark", pal.color(QPalette::Highlight)).pixmap(QSize(12, 12), devicePixelRatioF()));
    delete_->setIcon(symbolIcon("trash", CustomizeTheme::secondary(pal)));
    // The add button is the page's one prominent action: filled with the accent.
    QPalette prominent = pal;
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        prominent.setColor(group, QPalette::Button, pal.color(group, QPalette::Highlight));
        prominent.setColor(group, QPalette::ButtonText, pal.color(group, QPalette::HighlightedText));
    }
    add_->setPalette(prominent);

    auto* stack = static_cast<QStackedLayout*>(mount_->layout());
    if (model_.collection() == LibraryCollection::ropes) {
        const RopeStyle style = model_.selectedRope();
        pages_->setCurrentIndex(1);
        stack->setCurrentIndex(1);
        swatch_->setStyle(style);
        title_->setText(text(displayName(style)));
        badge_->hide();
        description_->setText(text(summary(style)));
        tags_->hide();
        // A rope can be used whatever the rope holds and is not deletable here, so canAdd is fixed
        // and remove stays empty. The callbacks hold a copy of the style and act on the rope
        // shown.
        showActions({.isFavorite = model_.isFavoriteRope(style),
                     .isOnRope = model_.currentRope() == style,
                     .canAdd = true,
                     .addTitle = "Use This Rope",
                     .deleteTitle = std::nullopt,
                     .toggleFavorite = [this, style] { model_.toggleFavoriteRope(style); },
                     .add = [this, style] { model_.chooseRope(style); },
                     .remove = {}});
        return;
    }
    const auto item = model_.selectedItem();
    // Returns before showActions(): actions_ keeps its earlier values, but their buttons are on
    // the page now hidden.
    if (!item) {
        pages_->setCurrentIndex(0);
        return;
    }
    pages_->setCurrentIndex(1);
    stack->setCurrentIndex(0);
    charmView_->setCharm(model_.charm(item->id));
    charmView_->setAccessibleName(QString::fromStdString(item->name));
    title_->setText(QString::fromStdString(item->name));
    badge_->setText(QString::fromStdString(item->region).toUpper());
    // The rope page hides the badge, so it must be shown again here.
    badge_->show();
    description_->setText(QString::fromStdString(item->description));
    QStringList firstTags;
    // A charm with six tags shows its first four; one with none hides the cloud.
    for (std::size_t i = 0; i < item->tags.size() && i < 4; ++i) firstTags << QString::fromStdString(item->tags[i]);
    tags_->setTags(firstTags);
    tags_->setVisible(!firstTags.isEmpty());
    // Copied because the callbacks outlive the local item. Adding takes no id: it uses the
    // selection the model has at the click.
    const CharmID id = item->id;
    showActions({.isFavorite = model_.isFavorite(id),
                 .isOnRope = model_.isOnRope(id),
                 .canAdd = model_.canAddSlot(),
                 .addTitle = "Add to Rope",
                 .deleteTitle = CharmLibraryViewModel::canDelete(id) ? std::optional<QString>(QStringLiteral("Delete Charm\u2026"))
                                                                      : std::nullopt,
                 .toggleFavorite = [this, id] { model_.toggleFavorite(id); },
                 .add = [this] { model_.addSelectionToRope(); },
                 .remove = [this, id] { model_.deleteCharm(id); }});
}

QSize LibraryDetailPanel::sizeHint() const {
    // The wrapped texts' own hints guess at a width; the panel knows its own.
    const QLayout* rows = layout();
    // The panel denies height-for-width to its parent, but its layout can still have it through
    // the wrapped labels, so the layout is asked directly.
    if (!rows || !rows->hasHeightForWidth()) return QWidget::sizeHint();
    return {width(), rows->totalHeightForWidth(width())};
}

// Exactly one of three things is shown: the on-rope row if isOnRope, else the add button if
// canAdd, else the full label. A charm already on a full rope thus reads "On the rope", not "The
// rope is full".
void LibraryDetailPanel::showActions(Actions actions) {
    actions_ = std::move(actions);
    onRopeRow_->setVisible(actions_.isOnRope);
    add_->setVisible(!actions_.isOnRope && actions_.canAdd);
    add_->setText(actions_.addTitle);
    full_->setVisible(!actions_.isOnRope && !actions_.canAdd);
    // The button's own text serves as the record of the last state, so it is compared before it is
    // overwritten; empty text means the first fill, which does not fade.
    const QString favorite = actions_.isFavorite ? QStringLiteral("Favorited") : QStringLiteral("Favorite");
    // A new symbol replaces the old one by a quick cross-fade (the page itself is not replaced).
    const bool replaced = favorite != favorite_->text() && !favorite_->text().isEmpty() && isVisible() && !replacingPage_;
    if (replaced) FadingSnapshot::fadeOut(favorite_, StyleMotion::Kind::hover);
    favorite_->setText(favorite);
    if (replaced) fadeIn(favorite_, StyleMotion::Kind::hover);
    favorite_->setToolTip(actions_.isFavorite ? "Remove from Favorites" : "Add to Favorites");
    QPalette tint = favorite_->palette();
    const QColor ink = actions_.isFavorite ? favoriteColor(palette()) : CustomizeTheme::secondary(palette());
    tint.setColor(QPalette::ButtonText, ink);
    favorite_->setPalette(tint);
    favorite_->setIcon(symbolIcon(actions_.isFavorite ? "star.fill" : "star", ink));
    delete_->setVisible(actions_.deleteTitle.has_value());
    // A tool tip may be read as rich text, so the title is escaped there; the accessible name
    // takes it as it is.
    if (actions_.deleteTitle) {
        delete_->setToolTip(actions_.deleteTitle->toHtmlEscaped());
        delete_->setAccessibleName(*actions_.deleteTitle);
    }
}

} // namespace tovrel
