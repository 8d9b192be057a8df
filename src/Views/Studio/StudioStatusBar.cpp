/*
 * Shows the detection summary at the left and, at the right, either an error or a busy sign. The
 * widgets are built once, and refresh(), run at the end of construction and on each model change,
 * only sets their texts and shows or hides them.
 */
#include "Views/Studio/StudioStatusBar.h"

#include "Views/Studio/CharmStudioViewModel.h"
#include "Views/Studio/StudioLabels.h"

#include <QHBoxLayout>
#include <QProgressBar>

namespace tovrel {

StudioStatusBar::StudioStatusBar(CharmStudioViewModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    setFixedHeight(28);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 6, 14, 6);
    summary_ = StudioLabels::make({}, CustomizeTheme::TextStyle::caption, StudioLabels::Tone::secondary);
    row->addWidget(summary_);
    row->addStretch(1);
    error_ = StudioLabels::make({}, CustomizeTheme::TextStyle::caption, StudioLabels::Tone::orange);
    row->addWidget(error_);
    updating_ = new QWidget(this);
    auto* updatingRow = new QHBoxLayout(updating_);
    updatingRow->setContentsMargins(0, 0, 0, 0);
    updatingRow->setSpacing(6);
    auto* spinner = new QProgressBar(updating_);
    // An empty range turns the bar into a busy indicator without a known end.
    spinner->setRange(0, 0);
    spinner->setTextVisible(false);
    spinner->setFixedSize(40, 4);
    updatingRow->addWidget(spinner);
    updatingRow->addWidget(StudioLabels::make("Updating preview\u2026", CustomizeTheme::TextStyle::caption,
                                              StudioLabels::Tone::secondary));
    row->addWidget(updating_);
    subscription_ = model_.changed().subscribe([this] { refresh(); });
    refresh();
}

void StudioStatusBar::refresh() {
    summary_->setVisible(model_.hasImage());
    summary_->setText(QString::fromStdString(model_.subjectSummary()));
    const auto& error = model_.errorMessage();
    error_->setVisible(error.has_value());
    // Without an error the old text stays in the hidden label. The accessible name says "Error:"
    // in words, where the visible text has only a sign.
    if (error) {
        const QString message = QString::fromStdString(*error);
        error_->setText("\u26A0 " + message);
        error_->setAccessibleName("Error: " + message);
    }
    // An error takes precedence, so the busy sign stays hidden even while processing goes on.
    updating_->setVisible(!error && model_.isProcessing());
}

} // namespace tovrel
