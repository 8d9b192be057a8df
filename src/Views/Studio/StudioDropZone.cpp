/*
 * Builds the empty studio as a centred column of symbol, texts, button and loading row, and paints
 * a dashed outline behind it. The button goes through the shared context to the open panel, while
 * the loading row follows the model's stage by way of a change subscription. The context is held
 * by reference, so it has to outlive the widget.
 */
#include "Views/Studio/StudioDropZone.h"

#include "Views/Customize/ButtonStyles.h"
#include "Views/Studio/StudioSymbols.h"
#include "Views/Studio/CharmStudioViewModel.h"
#include "Views/Studio/StudioContext.h"
#include "Views/Studio/StudioLabels.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QVBoxLayout>

namespace tovrel {

namespace {
constexpr double kBorderWidth = 2;   // points
constexpr double kBorderInset = 28;  // points from the zone's edges
} // namespace

StudioDropZone::StudioDropZone(const StudioContext& context, QWidget* parent) : QWidget(parent), context_(context) {
    setAccessibleName("Drop zone. Drop an image or choose one to make a charm.");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(40, 40, 40, 40);
    column->setSpacing(14);
    // This stretch and the equal one at the end share the spare height, which keeps the column
    // centred however tall the zone is.
    column->addStretch(1);
    auto* symbol = new QLabel(this);
    symbol->setPixmap(studioSymbol("photo.badge.plus", CustomizeTheme::secondary(palette())).pixmap(52, 52));
    column->addWidget(symbol, 0, Qt::AlignHCenter);
    // The label is made without a parent; adding it to the zone's layout gives it one, and with
    // that an owner.
    column->addWidget(StudioLabels::make("Drop an image to make a charm", CustomizeTheme::TextStyle::title,
                                         StudioLabels::Tone::primary, QFont::DemiBold),
                      0, Qt::AlignHCenter);
    QLabel* detail = StudioLabels::make("PNG, JPEG, WebP, HEIC or SVG. The background is removed and the subject found "
                                        "for you. You can also paste an image.",
                                        CustomizeTheme::TextStyle::callout, StudioLabels::Tone::secondary);
    detail->setWordWrap(true);
    detail->setAlignment(Qt::AlignHCenter);
    detail->setFixedWidth(380);
    column->addWidget(detail, 0, Qt::AlignHCenter);
    auto* choose = new TovrelSecondaryButton("Choose Image\u2026", 30, this);
    connect(choose, &QAbstractButton::clicked, this, [this] { context_.chooseAndOpen(); });
    choose_ = choose;
    column->addWidget(choose_, 0, Qt::AlignHCenter);

    loading_ = new QWidget(this);
    auto* loadingRow = new QHBoxLayout(loading_);
    loadingRow->setContentsMargins(0, 0, 0, 0);
    auto* spinner = new QProgressBar(loading_);
    spinner->setRange(0, 0); // busy
    spinner->setTextVisible(false);
    spinner->setFixedSize(80, 6);
    loadingRow->addWidget(spinner);
    loadingRow->addWidget(StudioLabels::make("Reading image\u2026", CustomizeTheme::TextStyle::callout,
                                             StudioLabels::Tone::secondary));
    column->addWidget(loading_, 0, Qt::AlignHCenter);
    column->addStretch(1);

    // The subscription covers later changes of stage; the call after it sets the starting state,
    // since a child widget otherwise shows along with its parent.
    subscription_ = context_.model.changed().subscribe(
        [this] { loading_->setVisible(context_.model.stage() == CharmStudioViewModel::Stage::loading); });
    loading_->setVisible(context_.model.stage() == CharmStudioViewModel::Stage::loading);
}

QWidget* StudioDropZone::chooseButton() const { return choose_; }

void StudioDropZone::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // With a pen 2 wide the path lies 28 + 1 = 29 from each edge, so the stroke covers 28 to 30.
    painter.setRenderHint(QPainter::Antialiasing);
    // Stroked inside its edge: the path is inset by half the pen.
    const QRectF outline = QRectF(rect()).adjusted(kBorderInset + kBorderWidth / 2, kBorderInset + kBorderWidth / 2,
                                                   -kBorderInset - kBorderWidth / 2, -kBorderInset - kBorderWidth / 2);
    QPen pen(CustomizeTheme::quaternary(palette()), kBorderWidth);
    // Qt counts dash lengths in pen widths, so the points are divided by the width: 8 / 2 = 4 on
    // and 6 / 2 = 3 off.
    pen.setDashPattern({8 / kBorderWidth, 6 / kBorderWidth}); // 8 on, 6 off, in points
    // Square caps, the default of QPen, would add half a pen width to both ends of a dash and turn
    // 8 on, 6 off into 10 on, 4 off.
    pen.setCapStyle(Qt::FlatCap);
    painter.setPen(pen);
    // The radius shrinks by the same half pen: a path radius of 15 gives the outer edge of the
    // stroke a radius of 16.
    painter.drawRoundedRect(outline, 16 - kBorderWidth / 2, 16 - kBorderWidth / 2);
}

} // namespace tovrel
