/*
 * Declares the command row as one widget that hands out pointers to its controls but keeps their
 * ownership in the Qt parent chain. What the controls show comes from the model behind the
 * context.
 */
#pragma once

#include "Utilities/ChangeSignal.h"

#include <QWidget>

class QAbstractButton;
class QCheckBox;
class QLabel;
class QToolButton;

namespace tovrel {

struct StudioContext;

// The studio's command row: its name, Open…, Remove Image, Undo, Redo, "Use on rope" and Save.
class StudioHeader : public QWidget {
public:
    explicit StudioHeader(const StudioContext& context, QWidget* parent = nullptr);
    QToolButton* openButton() const { return open_; }
    QToolButton* removeButton() const { return remove_; }
    QToolButton* undoButton() const { return undo_; }
    QToolButton* redoButton() const { return redo_; }
    QCheckBox* useOnRope() const { return useOnRope_; }
    QAbstractButton* saveButton() const { return save_; }
    QLabel* title() const { return title_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // Needs every control to exist, so the constructor may call it only after the row is built.
    void refresh();

    // A reference, not a copy: the context has to live longer than the row.
    const StudioContext& context_;
    QLabel* title_;
    QToolButton* open_;
    QToolButton* remove_;
    QToolButton* undo_;
    QToolButton* redo_;
    QCheckBox* useOnRope_;
    QAbstractButton* save_;
    ChangeSignal::Subscription subscription_;
};

} // namespace tovrel
