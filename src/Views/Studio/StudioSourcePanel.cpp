/*
 * Shows the imported picture with its file name and pixel size, all read from the view model. A
 * change in the model or in the panel's width runs refresh(), which hides what has no value and
 * lays the rest out again. The picture widget keeps no copy of the image: it asks the model for it
 * both when measured and when painted.
 */
#include "Views/Studio/StudioSourcePanel.h"

#include "Views/Customize/TabularDigits.h"
#include "Views/Studio/CharmStudioViewModel.h"
#include "Views/Studio/StudioLabels.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace tovrel {

namespace {

// The picture fitted to the column's width on a faint rounded plate, keeping its aspect.
class SourcePicture : public QWidget {
public:
    explicit SourcePicture(CharmStudioViewModel& model, QWidget* parent = nullptr) : QWidget(parent), model_(model) {
        // The width follows the column and the height is not stretched; heightForWidth() supplies
        // it from the picture's aspect.
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    bool hasHeightForWidth() const override { return true; }
    // A 4032 by 3024 picture in a width of 172 gets 172 * 3024 / 4032 = 129. The sum is done in
    // doubles so that the fraction survives until rounding. No picture, or one without width,
    // gives 0, which also avoids dividing by zero.
    int heightForWidth(int width) const override {
        const auto& image = model_.sourceImage();
        if (!image || image->width() <= 0) return 0;
        return static_cast<int>(std::lround(static_cast<double>(width) * image->height() / image->width()));
    }
    QSize sizeHint() const override { return {200, heightForWidth(200)}; }

protected:
    void paintEvent(QPaintEvent*) override {
        const auto& image = model_.sourceImage();
        if (!image) return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        QPainterPath plate;
        plate.addRoundedRect(QRectF(rect()), 10, 10);
        painter.fillPath(plate, CustomizeTheme::withOpacity(CustomizeTheme::primary(palette()), 0.05));
        // The widget may not have exactly the picture's aspect, so the picture is fitted inside it
        // and the spare space is split evenly on both sides.
        const QSizeF fitted = QSizeF(image->size()).scaled(QSizeF(size()), Qt::KeepAspectRatio);
        painter.drawImage(QRectF(QPointF((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted), *image);
    }

private:
    CharmStudioViewModel& model_;
};

} // namespace

StudioSourcePanel::StudioSourcePanel(CharmStudioViewModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 14, 14, 14);
    layout->setSpacing(10);
    layout->addWidget(StudioLabels::make("Original", CustomizeTheme::TextStyle::caption, StudioLabels::Tone::secondary,
                                         QFont::DemiBold));
    picture_ = new SourcePicture(model_, this);
    layout->addWidget(picture_);
    fileName_ = StudioLabels::make({}, CustomizeTheme::TextStyle::caption, StudioLabels::Tone::secondary);
    layout->addWidget(fileName_);
    size_ = new TabularDigitsLabel({}, CustomizeTheme::TextStyle::caption2, ToneLabel::Tone::tertiary);
    layout->addWidget(size_);
    layout->addStretch(1);
    setMinimumWidth(148);
    setMaximumWidth(200);
    subscription_ = model_.changed().subscribe([this] { refresh(); });
    refresh();
}

QString StudioSourcePanel::sizeText() const {
    if (!model_.sourceImage()) return {};
    // The size in the file, not the downsampled picture's.
    QSize size = model_.sourceOriginalSize();
    // An original size that was never set is invalid, and the size of the picture in memory is
    // used instead.
    if (!size.isValid()) size = model_.sourceImage()->size();
    return QString("%1 \u00D7 %2").arg(size.width()).arg(size.height());
}

// Only the last part of the path is shown, and nothing when the picture has no source path.
QString StudioSourcePanel::fileNameText() const {
    const auto& url = model_.sourceURL();
    return url ? QString::fromStdString(url->filename().string()) : QString();
}

void StudioSourcePanel::refresh() {
    const bool hasImage = model_.sourceImage().has_value();
    picture_->setVisible(hasImage);
    // A new picture may have another aspect, so the layout must ask for the height again; the
    // repaint is requested separately because an equal size would not cause one.
    picture_->updateGeometry();
    picture_->update();
    if (hasImage) {
        const QSize size = model_.sourceOriginalSize().isValid() ? model_.sourceOriginalSize() : model_.sourceImage()->size();
        picture_->setAccessibleName(QString("Source image, %1 by %2 pixels").arg(size.width()).arg(size.height()));
    }
    const QString name = fileNameText();
    fileName_->setVisible(!name.isEmpty());
    // 28 is the two side margins of 14, so a panel 200 wide leaves 172 for the name. The floor of
    // 40 keeps the width usable while the panel is still very narrow.
    fileName_->setText(StudioLabels::elidedMiddle(name, fileName_->font(), std::max(40, width() - 28), 2));
    fileName_->setToolTip(name.toHtmlEscaped());
    size_->setVisible(hasImage);
    size_->setText(sizeText());
}

// The shortened file name depends on the width, so it is worked out again on each resize.
void StudioSourcePanel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    refresh();
}

} // namespace tovrel
