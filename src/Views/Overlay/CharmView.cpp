#include "Views/Overlay/CharmView.h"

#include "Models/Charms/PictureParts.h"
#include "Views/Overlay/CharmRenderer.h"

#include <QPainter>
#include <algorithm>

namespace tovrel {

CharmView::CharmView(CharmRef charm, double inset, QWidget* parent)
    : QWidget(parent), charm_(std::move(charm)), inset_(inset) {
    setAttribute(Qt::WA_TranslucentBackground);
    if (charm_) setAccessibleName(QString::fromStdString(charm_->displayName()));
}

void CharmView::setCharm(CharmRef charm) {
    charm_ = std::move(charm);
    setAccessibleName(charm_ ? QString::fromStdString(charm_->displayName()) : QString());
    update();
}

void CharmView::setDarkAppearance(bool dark) {
    if (dark_ == dark) return;
    dark_ = dark;
    update();
}

CharmView::Circle CharmView::circle(QSizeF size, double inset) {
    return {{size.width() / 2, size.height() / 2}, std::min(size.width(), size.height()) / 2 * inset};
}

void CharmView::paint(QPainter& painter, const Charm& charm, QSizeF size, double inset, bool dark, bool keepsImages) {
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    DrawingContext context{painter, dark, ArtworkUsage::interface, keepsImages};
    const Circle c = circle(size, inset);
    // A picture of several figures is many times taller than wide: whole, it shrinks to a thread
    // in a grid cell, so it shows its lowest figure, as that figure hangs on the rope.
    if (charm.hangsByOwnCord()) {
        // A non-owning reference: the parts live only for this drawing.
        const auto parts = PictureParts::parts(CharmRef(CharmRef(), &charm));
        if (!parts.empty()) {
            const PicturePart& lowest = parts.back();
            CharmRenderer::draw(lowest.artwork(), lowest.palette(), context, c.center, c.radius, 1, 0, true);
            return;
        }
    }
    CharmRenderer::draw(charm, context, c.center, c.radius, 1);
}

void CharmView::paintEvent(QPaintEvent*) {
    if (!charm_) return;
    QPainter painter(this);
    paint(painter, *charm_, QSizeF(size()), inset_, dark_);
}

} // namespace tovrel
