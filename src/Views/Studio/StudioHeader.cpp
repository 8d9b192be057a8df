/*
 * Lays out the studio's command row and keeps it in step with the model. Buttons, check box and
 * window shortcuts call the model or the context directly; the model's change signal then leads to
 * refresh(), the one place that sets the enabled states and the title and copies the model's rope
 * choice into the check box. The callbacks use the model and the context by reference, so both
 * must outlive the row.
 */
#include "Views/Studio/StudioHeader.h"

#include "Views/Customize/ButtonStyles.h"
#include "Views/Customize/Hairline.h"
#include "Views/Studio/StudioSymbols.h"
#include "Views/Studio/CharmStudioViewModel.h"
#include "Views/Studio/StudioContext.h"
#include "Views/Studio/StudioLabels.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QShortcut>
#include <QToolButton>

namespace tovrel {

namespace {

// The parent must not be null: its palette gives the icon's colour, which is read once, when the
// button is made.
QToolButton* command(const char* symbol, const QString& title, const QString& help, QWidget* parent) {
    auto* button = new QToolButton(parent);
    const QIcon icon = studioSymbol(symbol, CustomizeTheme::primary(parent->palette()));
    button->setIcon(icon);
    button->setText(title);
    button->setToolButtonStyle(Qt::ToolButtonIconOnly); // the title is its accessible name
    button->setAccessibleName(title);
    button->setToolTip(help);
    button->setAutoRaise(true);
    return button;
}

// The owner is both the shortcut's parent and the connection's context, so key and action end with
// it. The window context lets the key work while focus is elsewhere in the same window.
void shortcut(QWidget* owner, const QKeySequence& keys, std::function<void()> action) {
    auto* s = new QShortcut(keys, owner);
    s->setContext(Qt::WindowShortcut);
    QObject::connect(s, &QShortcut::activated, owner, std::move(action));
}

} // namespace

StudioHeader::StudioHeader(const StudioContext& context, QWidget* parent) : QWidget(parent), context_(context) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 10, 14, 10);
    row->setSpacing(12);
    auto* icon = new QLabel(this);
    icon->setPixmap(studioSymbol("wand.and.stars", CustomizeTheme::primary(palette())).pixmap(18, 18));
    row->addWidget(icon);
    title_ = StudioLabels::make({}, CustomizeTheme::TextStyle::headline, StudioLabels::Tone::primary, QFont::DemiBold);
    title_->setMinimumWidth(60);
    // Ignoring the width hint keeps a long name from widening the row; the title takes whatever
    // the fixed controls leave, down to its minimum of 60.
    title_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(title_, 1);

    CharmStudioViewModel& model = context_.model;
    open_ = command("folder", "Open…", "Open another image", this);
    remove_ = command("xmark.circle", "Remove Image", "Remove this image", this);
    undo_ = command("arrow.uturn.backward", "Undo", "Undo the last change", this);
    redo_ = command("arrow.uturn.forward", "Redo", "Redo the last undone change", this);
    connect(open_, &QToolButton::clicked, this, [this] { context_.chooseAndOpen(); });
    connect(remove_, &QToolButton::clicked, this, [&model] { model.clear(); });
    connect(undo_, &QToolButton::clicked, this, [&model] { model.undo(); });
    connect(redo_, &QToolButton::clicked, this, [&model] { model.redo(); });
    for (QToolButton* button : {open_, remove_, undo_, redo_}) row->addWidget(button);

    auto* divider = new Hairline(Qt::Vertical, this);
    divider->setFixedHeight(18);
    row->addWidget(divider);
    useOnRope_ = new QCheckBox("Use on rope", this);
    useOnRope_->setToolTip("Hang it as soon as it is saved");
    connect(useOnRope_, &QCheckBox::toggled, this, [&model](bool on) { model.setUseOnRopeAfterSave(on); });
    row->addWidget(useOnRope_);
    auto* save = new TovrelPrimaryButton("Save", 28, this);
    save->setMinimumWidth(44);
    save->setToolTip("Save this charm to your library");
    connect(save, &QAbstractButton::clicked, this, [&model] { model.save(); });
    save_ = save;
    row->addWidget(save_);

    // Disabled commands ignore their keys; a focused text field keeps its own undo and redo.
    shortcut(this, QKeySequence::Open, [this] { context_.chooseAndOpen(); });
    shortcut(this, QKeySequence(Qt::CTRL | Qt::Key_Z), [&model] { model.undo(); });
    shortcut(this, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), [&model] { model.redo(); });
    shortcut(this, QKeySequence(Qt::CTRL | Qt::Key_Y), [&model] { model.redo(); });
    // The key does not pass through the Save button, so the condition that enables the button is
    // tested here as well.
    shortcut(this, QKeySequence::Save, [&model] {
        if (model.canSave()) model.save();
    });

    subscription_ = model.changed().subscribe([this] { refresh(); });
    // Fills in the title and the states for the model as it is now; it comes last because it
    // touches the controls made above.
    refresh();
}

void StudioHeader::refresh() {
    const CharmStudioViewModel& model = context_.model;
    const QString name = QString::fromStdString(model.effectiveName());
    // The cut depends on the label's present width, with 20 as a floor so that a very narrow label
    // still asks for a usable width.
    title_->setText(title_->fontMetrics().elidedText(name, Qt::ElideMiddle, std::max(20, title_->width())));
    // A tooltip renders text that looks like rich text, so the full name is escaped: a name such
    // as <b>x</b> then shows as typed.
    title_->setToolTip(name.toHtmlEscaped());
    remove_->setEnabled(model.hasImage());
    undo_->setEnabled(model.canUndo());
    redo_->setEnabled(model.canRedo());
    useOnRope_->setEnabled(model.hasImage());
    // Changing the check mark emits toggled, which writes to the model again. Comparing first ends
    // that round trip: after a user's click both sides already agree.
    if (useOnRope_->isChecked() != model.useOnRopeAfterSave()) useOnRope_->setChecked(model.useOnRopeAfterSave());
    save_->setEnabled(model.canSave());
}

void StudioHeader::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // A new width needs a new cut of the title, so a resize goes through the same refresh as a
    // model change.
    refresh();
}

} // namespace tovrel
