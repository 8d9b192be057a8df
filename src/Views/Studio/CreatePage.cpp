#include "Views/Studio/CreatePage.h"

#include "Services/CharmManager.h"
#include "Views/Customize/ButtonStyles.h"
#include "Views/Customize/Hairline.h"
#include "Views/Studio/StudioSymbols.h"
#include "Views/Overlay/CharmView.h"
#include "Views/Studio/CharmStudioView.h"
#include "Views/Studio/CharmStudioViewModel.h"
#include "Views/Studio/StudioLabels.h"

#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QHBoxLayout>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QShortcut>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace tovrel {

namespace {

constexpr std::size_t kRecentCount = 8;

// The landing's drop target: a soft rounded plate with a dashed outline.
class DropTarget : public QWidget {
public:
    explicit DropTarget(const bool& targeted, QWidget* parent = nullptr) : QWidget(parent), targeted_(targeted) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QRectF area(rect());
        if (targeted_) {
            const double grow = 0.012;
            area.adjust(-area.width() * grow / 2, -area.height() * grow / 2, area.width() * grow / 2,
                        area.height() * grow / 2);
            area &= QRectF(rect());
        }
        const double lineWidth = targeted_ ? 2 : 1;
        const QRectF outline = area.adjusted(lineWidth / 2, lineWidth / 2, -lineWidth / 2, -lineWidth / 2);
        QPainterPath plate;
        plate.addRoundedRect(outline, 18, 18);
        painter.fillPath(plate, CustomizeTheme::withOpacity(CustomizeTheme::quaternary(palette()), targeted_ ? 0.5 : 0.22));
        QPen pen(targeted_ ? palette().color(QPalette::Highlight) : CustomizeTheme::quaternary(palette()), lineWidth);
        pen.setDashPattern({7 / lineWidth, 5 / lineWidth}); // 7 on, 5 off, in points
        pen.setCapStyle(Qt::FlatCap);
        pen.setJoinStyle(Qt::MiterJoin);
        painter.setPen(pen);
        painter.drawPath(plate);
    }

private:
    const bool& targeted_;
};

// One recent charm: its picture and name; a click hangs it.
class RecentTile : public QWidget {
public:
    RecentTile(CharmManager& charms, const CustomCharmEntry& entry, QWidget* parent)
        : QWidget(parent), charms_(charms), id_(CharmID::custom(entry.id)) {
        setCursor(Qt::PointingHandCursor);
        const QString name = QString::fromStdString(entry.name);
        setToolTip(("Hang " + name + " on the rope").toHtmlEscaped());
        setAccessibleName(name);
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(8, 8, 8, 8);
        column->setSpacing(6);
        auto* view = new CharmView(charms_.charm(id_), 0.84, this);
        view->setFixedSize(64, 64);
        column->addWidget(view, 0, Qt::AlignHCenter);
        QLabel* label = StudioLabels::make({}, CustomizeTheme::TextStyle::caption);
        label->setText(label->fontMetrics().elidedText(name, Qt::ElideRight, 76));
        label->setMaximumWidth(76);
        column->addWidget(label, 0, Qt::AlignHCenter);
        setAttribute(Qt::WA_Hover);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) charms_.setSelection(id_);
    }
    void paintEvent(QPaintEvent*) override {
        if (!underMouse()) return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath plate;
        plate.addRoundedRect(QRectF(rect()), 12, 12);
        painter.fillPath(plate, CustomizeTheme::withOpacity(CustomizeTheme::quaternary(palette()), 0.45));
    }
    void enterEvent(QEnterEvent*) override { update(); }
    void leaveEvent(QEvent*) override { update(); }

private:
    CharmManager& charms_;
    CharmID id_;
};

} // namespace

CreatePage::CreatePage(StudioContext context, CharmManager& charms, QWidget* parent)
    : QWidget(parent), context_(std::move(context)), charms_(charms) {
    setAcceptDrops(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    faces_ = new QStackedWidget(this);
    layout->addWidget(faces_);

    landing_ = new QWidget(faces_);
    auto* landingLayout = new QVBoxLayout(landing_);
    landingLayout->setContentsMargins(0, 0, 0, 0);
    landingLayout->setSpacing(0);
    auto* targetFrame = new QWidget(landing_);
    auto* targetFrameLayout = new QVBoxLayout(targetFrame);
    targetFrameLayout->setContentsMargins(26, 26, 26, 26);
    dropTarget_ = new DropTarget(targeted_, targetFrame);
    auto* target = new QVBoxLayout(dropTarget_);
    target->setContentsMargins(40, 40, 40, 40);
    target->setSpacing(16);
    target->addStretch(1);
    auto* symbol = new QLabel(dropTarget_);
    symbol->setPixmap(studioSymbol("photo.badge.plus", CustomizeTheme::tertiary(palette())).pixmap(50, 50));
    target->addWidget(symbol, 0, Qt::AlignHCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    texts->addWidget(StudioLabels::make("Drop an image to make a charm", CustomizeTheme::TextStyle::title,
                                        StudioLabels::Tone::primary, QFont::Medium),
                     0, Qt::AlignHCenter);
    texts->addWidget(StudioLabels::make("PNG, JPEG, WebP, HEIC or SVG. The background is removed for you. You can "
                                        "also paste an image.",
                                        CustomizeTheme::TextStyle::callout, StudioLabels::Tone::secondary),
                     0, Qt::AlignHCenter);
    target->addLayout(texts);
    auto* choose = new TovrelPrimaryButton("Choose Image\u2026", 36, dropTarget_);
    connect(choose, &QAbstractButton::clicked, this, [this] { context_.chooseAndOpen(); });
    target->addWidget(choose, 0, Qt::AlignHCenter);
    target->addStretch(1);
    targetFrameLayout->addWidget(dropTarget_);
    landingLayout->addWidget(targetFrame, 1);

    divider_ = new Hairline(Qt::Horizontal, landing_);
    landingLayout->addWidget(divider_);
    strip_ = new QWidget(landing_);
    auto* stripLayout = new QVBoxLayout(strip_);
    stripLayout->setContentsMargins(26, 18, 26, 18);
    stripLayout->setSpacing(10);
    stripLayout->addWidget(StudioLabels::make("Made here", CustomizeTheme::TextStyle::headline,
                                              StudioLabels::Tone::primary, QFont::DemiBold));
    auto* scroller = new QScrollArea(strip_);
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroller->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroller->setWidgetResizable(true);
    scroller->setFixedHeight(120);
    auto* tiles = new QWidget;
    tileRow_ = new QHBoxLayout(tiles);
    tileRow_->setContentsMargins(0, 0, 0, 4);
    tileRow_->setSpacing(12);
    tileRow_->addStretch(1);
    scroller->setWidget(tiles);
    stripLayout->addWidget(scroller);
    landingLayout->addWidget(strip_);
    faces_->addWidget(landing_);

    studio_ = new CharmStudioView(context_, faces_);
    faces_->addWidget(studio_);

    // The page's paste, live while the page is shown; a focused text field's paste comes first.
    auto* paste = new QShortcut(QKeySequence::Paste, this);
    paste->setContext(Qt::WindowShortcut);
    connect(paste, &QShortcut::activated, this, [this] { context_.paste(QApplication::clipboard()->mimeData()); });
    setFocusPolicy(Qt::StrongFocus);

    modelSubscription_ = context_.model.changed().subscribe([this] { refresh(); });
    charmsSubscription_ = charms_.customCharmsChanged().subscribe([this] { refreshRecent(); });
    refresh();
    refreshRecent();
}

void CreatePage::refresh() {
    faces_->setCurrentWidget(context_.model.hasImage() ? static_cast<QWidget*>(studio_) : landing_);
}

void CreatePage::refreshRecent() {
    for (QWidget* tile : tiles_) delete tile;
    tiles_.clear();
    const std::vector<CustomCharmEntry>& entries = charms_.customEntries();
    const std::size_t first = entries.size() > kRecentCount ? entries.size() - kRecentCount : 0;
    for (std::size_t i = first; i < entries.size(); ++i) {
        auto* tile = new RecentTile(charms_, entries[i], tileRow_->parentWidget());
        tileRow_->insertWidget(tileRow_->count() - 1, tile);
        tiles_.push_back(tile);
    }
    divider_->setVisible(!tiles_.empty());
    strip_->setVisible(!tiles_.empty());
}

void CreatePage::setTargeted(bool targeted) {
    if (targeted == targeted_) return;
    targeted_ = targeted;
    dropTarget_->update();
}

void CreatePage::dragEnterEvent(QDragEnterEvent* event) {
    if (context_.model.hasImage() || !event->mimeData()->hasUrls()) return; // the studio takes its own drops
    event->acceptProposedAction();
    setTargeted(true);
}

void CreatePage::dragLeaveEvent(QDragLeaveEvent*) { setTargeted(false); }

void CreatePage::dropEvent(QDropEvent* event) {
    setTargeted(false);
    if (context_.openFirstSupported(event->mimeData()->urls())) {
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
}

} // namespace tovrel
