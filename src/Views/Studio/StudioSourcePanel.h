#pragma once

#include "Utilities/ChangeSignal.h"

#include <QWidget>

class QLabel;

namespace tovrel {

class CharmStudioViewModel;

// The left column: the picture as it came in, its file name and its size in the file.
class StudioSourcePanel : public QWidget {
public:
    explicit StudioSourcePanel(CharmStudioViewModel& model, QWidget* parent = nullptr);

    // "4032 × 3024"; empty without a picture.
    QString sizeText() const;
    QString fileNameText() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();

    CharmStudioViewModel& model_;
    QWidget* picture_;
    QLabel* fileName_;
    QLabel* size_;
    ChangeSignal::Subscription subscription_;
};

} // namespace tovrel
