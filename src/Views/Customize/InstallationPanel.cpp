/*
 * Builds a collapsed disclosure, a button above a four-row grid, and fills it from the registry.
 * All display goes through refresh(), which gathers the stored record and the sync state into one
 * InstallationDetails::State, has that module judge it, and writes the dot, chevron and rows. It
 * runs at the end of construction, on registry changes, on expanding or collapsing, and when the
 * panel is shown. The child widgets must exist before the first refresh(), which uses them without
 * null checks.
 */
#include "Views/Customize/InstallationPanel.h"

#include "Services/Registry/InstallationDetails.h"
#include "Services/Registry/RegistrySync.h"
#include "Views/Customize/CustomizeTheme.h"

#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace tovrel {

namespace {

using CustomizeTheme::TextStyle;

class Dot final : public QWidget {
public:
    Dot() { setFixedSize(6, 6); }
    // A plain field: setting it does not repaint, so refresh() calls update() afterwards.
    bool green = false;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(green ? QColor(52, 199, 89) : CustomizeTheme::secondary(palette()));
        painter.drawEllipse(rect());
    }
};

QDateTime localTime(SystemTime time) {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count();
    return QDateTime::fromMSecsSinceEpoch(ms).toLocalTime();
}

// The locale's time with seconds and without the zone ("h:mm:ss AP" in English).
QString standardTime(const QDateTime& time) {
    // For example, "h:mm:ss AP t" loses its zone mark "t" and becomes "h:mm:ss AP ", whose
    // trailing space trimmed() then drops.
    QString format = QLocale().timeFormat(QLocale::LongFormat);
    format.remove(QLatin1Char('t'));
    return QLocale().toString(time.time(), format.trimmed());
}

// The locale's date with an abbreviated month and no weekday ("Mar 9, 2026" in English).
QString abbreviatedDate(const QDateTime& time) {
    QString format = QLocale().dateFormat(QLocale::LongFormat);
    // The weekday may be followed by a comma or just a space, so both forms are removed: "dddd,
    // MMMM d, yyyy" ends as "MMM d, yyyy", and "dddd d MMMM yyyy" as "d MMM yyyy".
    format.remove(QStringLiteral("dddd, ")).remove(QStringLiteral("dddd "));
    format.replace(QStringLiteral("MMMM"), QStringLiteral("MMM"));
    return QLocale().toString(time.date(), format.trimmed());
}

QLabel* plain(const QString& text) {
    auto* label = new QLabel(text);
    // Without this, QLabel would guess the format, and a nickname containing markup could be
    // rendered as rich text.
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

// An empty `now` falls back to the system clock. Passing a fixed one makes the up-to-date check
// repeatable.
InstallationPanel::InstallationPanel(RegistrySync& registry, std::function<SystemTime()> now, QWidget* parent)
    : QWidget(parent), registry_(registry),
      now_(now ? std::move(now) : [] { return std::chrono::system_clock::now(); }) {
    setMaximumWidth(380);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);

    toggle_ = new QPushButton;
    toggle_->setFlat(true);
    toggle_->setCursor(Qt::PointingHandCursor);
    toggle_->setAccessibleName("Installation details");
    toggle_->setStyleSheet("QPushButton { border: none; padding: 0; }");
    auto* label = new QHBoxLayout(toggle_);
    label->setContentsMargins(0, 0, 0, 0);
    label->setSpacing(6);
    chevron_ = plain(QString());
    chevron_->setFont(CustomizeTheme::font(TextStyle::caption2, font(), QFont::DemiBold));
    auto* title = plain("Installation");
    title->setFont(CustomizeTheme::font(TextStyle::caption, font()));
    auto* dot = new Dot;
    dot_ = dot;
    for (QLabel* l : {chevron_, title}) {
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, CustomizeTheme::secondary(palette()));
        l->setPalette(p);
    }
    label->addWidget(chevron_, 0, Qt::AlignVCenter);
    label->addWidget(title, 0, Qt::AlignVCenter);
    label->addWidget(dot_, 0, Qt::AlignVCenter);
    toggle_->setFixedSize(label->sizeHint() + QSize(8, 2)); // room for the text's own overhang
    connect(toggle_, &QPushButton::clicked, this, [this] { setExpanded(!expanded_); });
    layout->addWidget(toggle_, 0, Qt::AlignHCenter);

    rows_ = new QWidget;
    auto* grid = new QGridLayout(rows_);
    grid->setContentsMargins(4, 2, 4, 0);
    grid->setVerticalSpacing(5);
    grid->setHorizontalSpacing(16);
    // The order is tied to refresh(), which writes values_ by index: 0 identity, 1 nickname, 2
    // place, 3 registry state.
    const char* labels[] = {"Installation", "Nickname", "Place", "Registry"};
    QFont rowFont = CustomizeTheme::font(TextStyle::caption2, font());
    rowFont.setStyleHint(QFont::TypeWriter, QFont::PreferDefault);
    for (int row = 0; row < 4; ++row) {
        QLabel* name = plain(labels[row]);
        QLabel* value = plain(QString());
        value->setObjectName(QStringLiteral("installationValue%1").arg(row));
        value->setAlignment(Qt::AlignRight | Qt::AlignTop);
        value->setWordWrap(true);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        name->setFont(rowFont);
        value->setFont(rowFont);
        QPalette p = name->palette();
        p.setColor(QPalette::WindowText, CustomizeTheme::tertiary(palette()));
        name->setPalette(p);
        p.setColor(QPalette::WindowText, CustomizeTheme::secondary(palette()));
        value->setPalette(p);
        grid->addWidget(name, row, 0, Qt::AlignLeft | Qt::AlignTop);
        grid->addWidget(value, row, 1);
        values_[row] = value;
    }
    grid->setColumnStretch(1, 1);
    // Matches the initial expanded_ of false; from here on setExpanded() keeps the two in step.
    rows_->setVisible(false);
    layout->addWidget(rows_);

    // Subscribed only once dot_, chevron_ and all of values_ are set, because a notification leads
    // straight to refresh(), which dereferences them.
    subscription_ = registry_.changed().subscribe([this] { refresh(); });
    refresh();
}

InstallationPanel::~InstallationPanel() = default;

void InstallationPanel::setExpanded(bool expanded) {
    expanded_ = expanded;
    rows_->setVisible(expanded);
    // Needed for the chevron, which refresh() picks from expanded_.
    refresh();
}

QString InstallationPanel::value(int row) const { return row >= 0 && row < 4 ? values_[row]->text() : QString(); }

// The up-to-date judgement depends on the current time as well as the registry, so it can change
// with no notification; showing the panel evaluates it again.
void InstallationPanel::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    refresh();
}

void InstallationPanel::refresh() {
    using namespace InstallationDetails;
    const auto& record = registry_.store().record();
    // The state holds a raw pointer into the record, or null when there is none, so it is used
    // only within this call.
    const State state{record ? &*record : nullptr, registry_.isConfigured(), registry_.lastAcceptedAt(),
                      registry_.lastError()};
    upToDate_ = isUpToDate(state, now_());
    // The cast holds because dot_ is only ever assigned a Dot; the member is a plain QWidget since
    // Dot is local to this source file.
    static_cast<Dot*>(dot_)->green = upToDate_;
    dot_->update();
    chevron_->setText(expanded_ ? QStringLiteral("\u2304") : QStringLiteral("\u203A"));

    QString statusText;
    switch (status(state)) {
    case Status::notConfigured:
        statusText = "Not configured in this build";
        break;
    case Status::upToDate:
        // Dereferenced unchecked: status() must answer upToDate only when lastAcceptedAt is set.
        // In the same way, registered requires both a record and its lastSeen.
        statusText = QStringLiteral("Up to date \u00B7 ") + standardTime(localTime(*state.lastAcceptedAt));
        break;
    case Status::registered:
        statusText = QStringLiteral("Registered \u00B7 last seen ") + abbreviatedDate(localTime(*record->lastSeen));
        break;
    case Status::willRetry:
        statusText = "Will retry when online";
        break;
    case Status::waiting:
        statusText = "Waiting to register";
        break;
    }
    values_[0]->setText(QString::fromStdString(maskedID(state.record)));
    values_[1]->setText(record ? QString::fromStdString(record->nickname) : QStringLiteral("\u2014"));
    values_[2]->setText(QString::fromStdString(place(state.record)));
    values_[3]->setText(statusText);
}

} // namespace tovrel
