/*
 * Builds a sideways-scrolling row of chips that set the library's filter, and rebuilds the whole
 * row whenever the model signals a change. A click only tells the model, whose signal then leads
 * back to rebuild(), so what the chips show comes from the model and not from the click. Since old
 * chips are thrown away, rebuild() carries focus, tab position and selection progress over to the
 * new ones. Keys pressed on a chip reach eventFilter(), which moves the row's single tab stop
 * through rove(), with chips_ giving the order for both.
 */
#include "Views/Library/CharmFilterChips.h"

#include "Services/CharmManager.h"
#include "Views/Customize/CustomizeTheme.h"
#include "Views/Library/CharmLibraryViewModel.h"
#include "Views/Library/FilterChip.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <algorithm>
#include <functional>
#include <map>

namespace tovrel {

namespace {

using Filter = CharmLibraryViewModel::Filter;

// The bare title is kept apart from the chip's text, which may also carry a badge: a changed count
// must not stop an old chip from being matched with its successor.
constexpr const char* titleProperty = "chipTitle";

} // namespace

CharmFilterChips::CharmFilterChips(CharmLibraryViewModel& model, QWidget* parent)
    : SidewaysScrollArea(parent), model_(model), row_(new QWidget), layout_(new QHBoxLayout(row_)) {
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(true);
    setAccessibleName("Filter charms");
    setFocusPolicy(Qt::NoFocus); // the row's tab stop is one of its chips
    layout_->setContentsMargins(2, 3, 2, 3);
    layout_->setSpacing(7);
    setWidget(row_);
    for (ChangeSignal* signal : model_.observedSignals())
        subscriptions_.push_back(signal->subscribe([this] { rebuild(); }));
    rebuild();
}

// Reads everything it needs from the old chips before chips_ is cleared, then adds the new ones,
// chains their tab order and picks the tab stop last, when the row is complete.
void CharmFilterChips::rebuild() {
    // A chip chosen from the keyboard rebuilds the row under the focus: it stays in the row.
    int focused = -1;
    // Focus is carried over by position, not by title; if the row got shorter, rove() clamps the
    // index to the last chip.
    for (std::size_t i = 0; i < chips_.size(); ++i) {
        if (chips_[i]->hasFocus()) focused = static_cast<int>(i);
    }
    // New chips join the end of the window's focus chain: they take the old ones' place, after
    // the nearest widget before them that takes the focus (tab order skips the others).
    QWidget* before = chips_.empty() ? nullptr : chips_.front()->previousInFocusChain();
    while (before && before != chips_.front() && before->focusPolicy() == Qt::NoFocus) before = before->previousInFocusChain();
    if (before && before->focusPolicy() == Qt::NoFocus) before = nullptr;
    // Each new chip takes up its selection where the old one had got to.
    std::map<QString, double> selectionWas;
    for (QPushButton* chip : chips_) {
        if (auto* painted = qobject_cast<FilterChip*>(chip)) selectionWas[painted->property(titleProperty).toString()] = painted->selection();
    }
    // Hidden at once: a pressed chip's own click may be what rebuilds the row.
    for (QPushButton* chip : chips_) {
        chip->hide();
        // Deletion waits for the event loop, because the chip may still be inside its own clicked
        // signal further up the stack.
        chip->deleteLater();
    }
    chips_.clear();
    // takeAt() gives up the layout item but not its widget. The chips were dealt with above, so
    // the cast leaves just the divider to discard here; the stretch has no widget.
    while (QLayoutItem* item = layout_->takeAt(0)) {
        if (item->widget() && !qobject_cast<QPushButton*>(item->widget())) {
            item->widget()->hide();
            item->widget()->deleteLater();
        }
        delete item;
    }
    // Appends one chip. Its starting selection is the old chip's under the same title: one that
    // had got to 0.4 goes on from 0.4, while a title new to the row starts at its end state, 1 or
    // 0.
    const auto add = [&](const QString& title, int badge, bool on, std::function<void()> tap) {
        const auto was = selectionWas.find(title);
        auto* chip = new FilterChip(title, badge, on, was != selectionWas.end() ? was->second : (on ? 1 : 0));
        chip->setProperty(titleProperty, title);
        chip->setCursor(Qt::PointingHandCursor);
        chip->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed); // never squeezed: the row scrolls
        chip->setAccessibleName(FilterChip::chipText(title, badge));
        // The checked state is put back before tap(), since tap() may rebuild the row and retire
        // this very chip.
        connect(chip, &QPushButton::clicked, this, [chip, on, tap = std::move(tap)] {
            chip->setChecked(on); // a chip is switched off only by choosing another
            tap();
        });
        chip->installEventFilter(this);
        layout_->addWidget(chip);
        chip->show(); // at once, not on a later turn, so it can take the focus when rebuilt
        chips_.push_back(chip);
    };
    // The filter is captured by copy, as the tap runs long after this call has returned.
    const auto set = [this](Filter filter) { return [this, filter] { model_.setFilter(filter); }; };
    const Filter& current = model_.filter();
    add("All", 0, current == Filter::all(), set(Filter::all()));
    add("Favorites", model_.favoriteCount(), current == Filter::favorites(), set(Filter::favorites()));
    add("Recent", 0, current == Filter::recent(), set(Filter::recent()));
    for (const CharmCategory& category : model_.categories())
        add(QString::fromStdString(category.name), 0, current == Filter::category(category.id), set(Filter::category(category.id)));
    if (model_.hasCustomCharms()) add("Imported", 0, current == Filter::yours(), set(Filter::yours()));
    const auto collections = CharmLibraryViewModel::charmCollections();
    if (!collections.empty()) {
        auto* divider = new QFrame;
        divider->setFrameShape(QFrame::VLine);
        divider->setFixedHeight(18);
        divider->setContentsMargins(3, 0, 3, 0);
        layout_->addWidget(divider);
    }
    for (const CharmCollection c : collections) {
        // A string_view need not end in a null, so its length is passed along with its data.
        const std::string_view name = chipName(c);
        add(QString::fromUtf8(name.data(), qsizetype(name.size())), CharmLibraryViewModel::charmCount(c), model_.isShowing(c),
            [this, c] { model_.open(c); });
    }
    layout_->addStretch(1);
    // Links each chip after its left neighbour. On the first build there is no earlier widget to
    // follow, and the first chip stays where Qt put it in the chain.
    for (std::size_t i = 0; i < chips_.size(); ++i) {
        QWidget* previous = i == 0 ? before : chips_[i - 1];
        if (previous) QWidget::setTabOrder(previous, chips_[i]);
    }
    // The tab stop is the position that had the focus, else the first checked chip, else chip 0.
    // The focus itself moves only if the row already had it, so a change made elsewhere never
    // steals it.
    int rover = focused;
    for (std::size_t i = 0; rover < 0 && i < chips_.size(); ++i) {
        if (chips_[i]->isChecked()) rover = static_cast<int>(i);
    }
    rove(std::max(rover, 0), focused >= 0);
}

void CharmFilterChips::rove(int index, bool focus) {
    if (chips_.empty()) return;
    // Clamping makes Left on the first chip and Right on the last stay put instead of wrapping
    // round.
    index = std::clamp(index, 0, static_cast<int>(chips_.size()) - 1);
    for (std::size_t i = 0; i < chips_.size(); ++i)
        chips_[i]->setFocusPolicy(static_cast<int>(i) == index ? Qt::StrongFocus : Qt::ClickFocus);
    if (!focus) return;
    chips_[static_cast<std::size_t>(index)]->setFocus(Qt::OtherFocusReason);
    ensureWidgetVisible(chips_[static_cast<std::size_t>(index)]);
}

bool CharmFilterChips::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return SidewaysScrollArea::eventFilter(watched, event);
    // A retired chip awaiting deletion still has this filter installed but is no longer in chips_,
    // so its keys go to the base class.
    const auto at = std::find(chips_.begin(), chips_.end(), watched);
    if (at == chips_.end()) return SidewaysScrollArea::eventFilter(watched, event);
    const int index = static_cast<int>(at - chips_.begin());
    const int last = static_cast<int>(chips_.size()) - 1;
    switch (static_cast<QKeyEvent*>(event)->key()) {
    case Qt::Key_Left: rove(index - 1, true); return true;
    case Qt::Key_Right: rove(index + 1, true); return true;
    case Qt::Key_Home: rove(0, true); return true;
    case Qt::Key_End: rove(last, true); return true;
    case Qt::Key_Return:
    // click() may rebuild chips_ and leave the iterator dangling; nothing uses it after this.
    case Qt::Key_Enter: (*at)->click(); return true;
    default: return SidewaysScrollArea::eventFilter(watched, event);
    }
}

QStringList CharmFilterChips::chipTexts() const {
    QStringList texts;
    for (const QPushButton* chip : chips_) texts << chip->text();
    return texts;
}

// Accepts the title alone or followed by two spaces and more, so "Favorites" also finds "Favorites
// 3". The pointer is good only until the next rebuild(); null means that no chip matches.
QPushButton* CharmFilterChips::chip(const QString& title) const {
    for (QPushButton* chip : chips_) {
        if (chip->text() == title || chip->text().startsWith(title + "  ")) return chip;
    }
    return nullptr;
}

} // namespace tovrel
