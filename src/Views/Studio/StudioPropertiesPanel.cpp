/*
 * Builds the two parts of the studio's right column and keeps them in step with the view model.
 * The widgets own no settings: a click, drag or keystroke is handed to the model, and refresh(),
 * subscribed to the model's change signal, writes the model's state back into the widgets. Both
 * constructors therefore create their widgets first, subscribe next and call refresh() last to
 * fill them in. The background controls also add and drop their subject picker as detection
 * results change, while the panel brackets slider drags and typing with beginEditing() and
 * endEditing().
 */
#include "Views/Studio/StudioPropertiesPanel.h"

#include "Views/Customize/Hairline.h"
#include "Views/Customize/LabeledSlider.h"
#include "Views/Customize/SegmentedPicker.h"
#include "Views/Customize/TabularDigits.h"
#include "Views/Studio/CharmStudioViewModel.h"
#include "Views/Studio/StudioLabels.h"

#include <QButtonGroup>
#include <QEvent>
#include <QFormLayout>
#include <QLineEdit>
#include <QLocale>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tovrel {

namespace {

using TextStyle = CustomizeTheme::TextStyle;
using Tone = StudioLabels::Tone;

// Word wrap lets these longer texts grow downwards in the narrow column, where sideways scrolling
// is off.
QLabel* caption(const QString& text, TextStyle style = TextStyle::caption2, Tone tone = Tone::tertiary) {
    QLabel* label = StudioLabels::make(text, style, tone);
    label->setWordWrap(true);
    return label;
}

} // namespace

StudioBackgroundControls::StudioBackgroundControls(CharmStudioViewModel& model, QWidget* parent)
    : QWidget(parent), model_(model) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    layout->addWidget(StudioLabels::make("Background", TextStyle::headline, Tone::primary, QFont::DemiBold));
    methods_ = new QButtonGroup(this);
    auto* radios = new QWidget(this);
    radios->setAccessibleName("Background removal method");
    auto* radioLayout = new QVBoxLayout(radios);
    radioLayout->setContentsMargins(0, 0, 0, 0);
    radioLayout->setSpacing(4);
    for (SubjectRemoval::Kind kind : SubjectRemoval::allKinds) {
        auto* button = new QRadioButton(QString::fromStdString(title(kind)), radios);
        // The button's id is the numeric value of its kind. The click handler casts it back and
        // refresh() finds the button by it, so the two must keep using the same number.
        methods_->addButton(button, static_cast<int>(kind));
        radioLayout->addWidget(button);
    }
    // idClicked comes from the user's clicks and not from setChecked(), so refresh() can check a
    // button without applying the method a second time.
    connect(methods_, &QButtonGroup::idClicked, this, [this](int id) {
        const auto kind = static_cast<SubjectRemoval::Kind>(id);
        model_.apply([kind](StudioAdjustments& a) { a.removal = SubjectRemoval::picking(kind); }, true);
    });
    layout->addWidget(radios);

    detail_ = new QWidget(this);
    detailLayout_ = new QVBoxLayout(detail_);
    detailLayout_->setContentsMargins(0, 0, 0, 0);
    detailLayout_->setSpacing(6);
    // The value is shown as the nearest whole number, so 41.6 reads "42". The getter answers 36
    // when the current removal carries no tolerance, which keeps the slider's value defined while
    // another method is chosen.
    tolerance_ = new SliderRow(
        "Tolerance", [](double value) { return QString::number(static_cast<int>(std::lround(value))); },
        SubjectRemoval::kMinimumTolerance, SubjectRemoval::kMaximumTolerance,
        [this] { return static_cast<double>(model_.adjustments().removal.tolerance().value_or(36)); },
        [this](double value) { model_.setTolerance(value); });
    detailLayout_->addWidget(tolerance_);
    toleranceCaption_ = caption("How different from the corner colour a pixel may be and still count as background.",
                                TextStyle::caption, Tone::secondary);
    detailLayout_->addWidget(toleranceCaption_);
    note_ = caption({}, TextStyle::caption, Tone::secondary);
    detailLayout_->addWidget(note_);
    layout->addWidget(detail_);

    // Subscribed only now because refresh() uses the widgets made above. The subject picker is the
    // exception: it stays null until refresh() first needs it.
    subscription_ = model_.changed().subscribe([this] { refresh(); });
    refresh();
}

void StudioBackgroundControls::refresh() {
    const SubjectRemoval& removal = model_.adjustments().removal;
    if (QAbstractButton* button = methods_->button(static_cast<int>(removal.kind()))) button->setChecked(true);

    // One option per subject that has its own cut-out, so option n always shows subject n's entry.
    const int choosable = model_.detection().choosableSubjects();
    // With fewer than two choosable subjects there is nothing to pick between, so the picker stays
    // away even when the subject method is chosen.
    const bool showsPicker = removal.isDetectedSubject() && choosable >= 2;
    // The picker is rebuilt only when its number of options is out of date. Going from 2 subjects
    // to 3 replaces "All, 1, 2" with "All, 1, 2, 3"; hiding it and showing it again with the same
    // number reuses it. The count starts at -1, so the first showing builds one, and deleting the
    // null picker then does nothing.
    if (showsPicker && subjectOptions_ != choosable) {
        delete subjects_;
        QStringList options{"All"};
        for (int i = 1; i <= choosable; ++i) options << QString::number(i);
        subjects_ = new SegmentedPicker("Which detected subject to keep", options, 260, [this](int index) {
            // Index 0 is "All" and becomes no instance; index 2 becomes instance 2. Instances
            // therefore count from 1, and refresh() turns them back into an index with
            // value_or(0).
            const std::optional<int> instance = index == 0 ? std::nullopt : std::optional<int>(index);
            model_.apply([instance](StudioAdjustments& a) { a.removal = SubjectRemoval::detectedSubject(instance); }, true);
        });
        // Position 0 keeps a rebuilt picker above the tolerance row and the note, which were added
        // earlier.
        detailLayout_->insertWidget(0, subjects_);
        subjectOptions_ = choosable;
    }
    // This also runs when the picker is not wanted, so that one left from an earlier choice is
    // hidden.
    if (subjects_) {
        subjects_->setVisible(showsPicker);
        subjects_->setCurrentIndex(removal.instance().value_or(0));
    }

    const bool flat = removal.kind() == SubjectRemoval::Kind::flatBackground;
    tolerance_->setVisible(flat);
    toleranceCaption_->setVisible(flat);
    // The slider is read again only while it shows; switching back to the flat background passes
    // here and brings it up to date.
    if (flat) tolerance_->refresh();

    // An empty note hides the label below. That is the outcome for the flat background, which has
    // its own caption, and for a detected subject when at least one instance was found.
    QString note;
    Tone tone = Tone::secondary;
    switch (removal.kind()) {
    case SubjectRemoval::Kind::detectedSubject:
        if (model_.detection().instanceCount == 0) {
            note = "No subject was detected in this image.";
            tone = Tone::orange;
        }
        break;
    case SubjectRemoval::Kind::automatic:
        note = "Existing transparency is kept. Otherwise the detected subject is used, then a flat-background fill.";
        break;
    case SubjectRemoval::Kind::keepOriginal: note = "The image is used exactly as it is."; break;
    case SubjectRemoval::Kind::flatBackground: break;
    }
    note_->setText(note);
    StudioLabels::setTone(note_, tone);
    note_->setVisible(!note.isEmpty());
}

// Takes a fraction, not a percentage: 0.5 becomes 50 and is shown without decimals, followed by
// the locale's percent sign.
QString StudioPropertiesPanel::percent(double value) {
    return QLocale().toString(value * 100, 'f', 0) + QLocale().percent();
}

// Two decimals are kept even for whole values, so 1.5 reads "×1.50" and 2 reads "×2.00" in a
// locale with a decimal point.
QString StudioPropertiesPanel::weightDescription(double value) {
    return QString("\u00D7") + QLocale().toString(value, 'f', 2);
}

StudioPropertiesPanel::StudioPropertiesPanel(CharmStudioViewModel& model, QWidget* parent)
    : QScrollArea(parent), model_(model) {
    // The content follows the viewport's width. With the horizontal bar off, captions then wrap
    // instead of running out of reach at the side.
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setMinimumWidth(236);
    setMaximumWidth(286);
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(14, 14, 14, 14);
    layout->setSpacing(11);
    background_ = new StudioBackgroundControls(model_, content);
    layout->addWidget(background_);
    layout->addWidget(new Hairline(Qt::Horizontal, content));
    layout->addWidget(StudioLabels::make("Charm", TextStyle::headline, Tone::primary, QFont::DemiBold));

    name_ = new QLineEdit(content);
    name_->setAccessibleName("Charm name");
    // The field's focus changes arrive in eventFilter(), which opens and closes the editing step
    // around the changes applied below.
    name_->installEventFilter(this);
    // textEdited reports the user's typing but not setText(), so refresh() can write the field
    // without sending the name back to the model.
    connect(name_, &QLineEdit::textEdited, this, [this](const QString& text) {
        const std::string typed = text.toStdString();
        model_.apply([typed](StudioAdjustments& a) { a.name = typed; }, false);
    });
    layout->addWidget(name_);

    // One row describes one slider. The pointer to member says which adjustment it reads and
    // writes, so the loop below can wire all the rows with the same code; a new slider of this
    // sort needs only a new row.
    struct Row {
        const char* title;
        std::function<QString(double)> describe;
        double minimum, maximum;
        double StudioAdjustments::*field;
        const char* caption;
    };
    const Row rows[] = {
        {"Size", percent, StudioAdjustments::kMinimumSizeRatio, StudioAdjustments::kMaximumSizeRatio,
         &StudioAdjustments::sizeRatio, "How large it hangs. Nothing to do with how heavy it is."},
        {"Weight", weightDescription, StudioAdjustments::kMinimumWeightScale, StudioAdjustments::kMaximumWeightScale,
         &StudioAdjustments::weightScale, "How it swings. It does not change the size."},
        {"Fill", percent, StudioAdjustments::kMinimumFill, StudioAdjustments::kMaximumFill, &StudioAdjustments::fill,
         "How much of its square the picture takes. Not size, not weight."},
    };
    for (const Row& row : rows) {
        // Copied because the callbacks outlive this constructor, while `rows` and the reference
        // `row` do not. Capturing `row` itself would leave them reading a dead table.
        const auto field = row.field;
        auto* slider = new SliderRow(
            row.title, row.describe, row.minimum, row.maximum, [this, field] { return model_.adjustments().*field; },
            [this, field](double value) { model_.apply([field, value](StudioAdjustments& a) { a.*field = value; }, false); },
            [this](bool editing) {
                // The values applied during a drag fall between these two calls, the same pair
                // that eventFilter() puts around typing, so each begin needs its end.
                if (editing) {
                    model_.beginEditing();
                } else {
                    model_.endEditing();
                }
            },
            content);
        sliders_.push_back(slider);
        layout->addWidget(slider);
        layout->addWidget(caption(row.caption));
    }

    // The divider, heading, values and caption share one parent, so refresh() can hide the whole
    // section with a single call.
    physics_ = new QWidget(content);
    auto* physicsLayout = new QVBoxLayout(physics_);
    physicsLayout->setContentsMargins(0, 0, 0, 0);
    physicsLayout->setSpacing(8);
    physicsLayout->addWidget(new Hairline(Qt::Horizontal, physics_));
    physicsLayout->addWidget(StudioLabels::make("Physics", TextStyle::headline, Tone::primary, QFont::DemiBold));
    auto* form = new QFormLayout;
    form->setContentsMargins(0, 0, 0, 0);
    mass_ = new TabularDigitsLabel({}, TextStyle::body, ToneLabel::Tone::primary);
    analysed_ = new TabularDigitsLabel({}, TextStyle::body, ToneLabel::Tone::secondary);
    form->addRow(StudioLabels::make("Mass", TextStyle::body), mass_);
    form->addRow(StudioLabels::make("Analysed", TextStyle::body), analysed_);
    physicsLayout->addLayout(form);
    physicsLayout->addWidget(caption("Mass comes from how much shape there is, times your weight. Fill does not change it.",
                                     TextStyle::caption, Tone::secondary));
    layout->addWidget(physics_);
    layout->addStretch(1);
    // The scroll area takes ownership here. The content must already have its layout by now, or it
    // would not become visible.
    setWidget(content);

    subscription_ = model_.changed().subscribe([this] { refresh(); });
    refresh();
}

bool StudioPropertiesPanel::eventFilter(QObject* watched, QEvent* event) {
    // A spell of typing, from focus in to focus out, is one undo step.
    if (watched == name_ && event->type() == QEvent::FocusIn) model_.beginEditing();
    if (watched == name_ && event->type() == QEvent::FocusOut) model_.endEditing();
    // The events are only observed, never swallowed, so the field still gains and loses focus as
    // usual. The base class must see them too, as it filters the events of the scrolled content.
    return QScrollArea::eventFilter(watched, event);
}

void StudioPropertiesPanel::refresh() {
    const QString name = QString::fromStdString(model_.adjustments().name);
    // Setting the text moves the cursor to the end. The comparison skips that while the user
    // types, when the field and the model already agree, so a letter added in the middle of a name
    // leaves the cursor there.
    if (name_->text() != name) name_->setText(name);
    // The placeholder shows only while the field is empty, and then tells which name is in effect
    // without one typed.
    name_->setPlaceholderText(QString::fromStdString(model_.effectiveName()));
    for (SliderRow* slider : sliders_) slider->refresh();
    const auto& draft = model_.draft();
    // Without a draft there are no figures to show. The labels keep their former text while
    // hidden, and it is replaced as soon as a draft exists again.
    physics_->setVisible(draft.has_value());
    if (draft) {
        mass_->setText(QLocale().toString(draft->metrics.mass, 'f', 2));
        analysed_->setText(QLocale().toString(draft->analysedMass, 'f', 2));
    }
}

} // namespace tovrel
