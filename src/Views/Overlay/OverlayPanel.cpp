#include "Views/Overlay/OverlayPanel.h"

#include "Platform/X11Overlay.h"

#include <QEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace tovrel {

namespace {

Qt::WindowFlags flagsFor(WindowMode level) {
    Qt::WindowFlags flags = Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus |
                            Qt::NoDropShadowWindowHint;
    flags |= level == WindowMode::onTop ? Qt::WindowStaysOnTopHint : Qt::WindowStaysOnBottomHint;
    return flags;
}

} // namespace

OverlayPanel::OverlayPanel(WindowMode level, OverlayViewModel& viewModel, OverlayServices& services,
                           std::optional<CharmMenuActions> menu)
    : QWidget(nullptr, flagsFor(level)), level_(level),
      rootView_(new OverlayRootView(viewModel, services, std::move(menu), this)) {
    setObjectName(QString::fromLatin1(kIdentifier));
    setWindowTitle(QStringLiteral("Tovrel"));
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_X11DoNotAcceptFocus);
    setFocusPolicy(Qt::NoFocus);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(rootView_);
}

std::uint32_t OverlayPanel::windowID() const {
    return static_cast<std::uint32_t>(const_cast<OverlayPanel*>(this)->winId());
}

void OverlayPanel::setLevel(WindowMode level) {
    if (level == level_) return;
    level_ = level;
    applyStates();
}

void OverlayPanel::applyStates() {
    if (!isVisible()) return;
    X11Overlay::setPanelStates(windowID(), level_ == WindowMode::onTop, level_ == WindowMode::desktop);
}

bool OverlayPanel::event(QEvent* event) {
    // The window manager sees the states only once the window is mapped, and may reset the
    // ones Qt set before; the first expose comes after the mapping.
    if (event->type() == QEvent::UpdateRequest || event->type() == QEvent::Show) {
        if (!statesSentAfterMapping_ && isVisible()) {
            statesSentAfterMapping_ = true;
            QTimer::singleShot(0, this, [this] {
                applyStates();
                if (onMapped) onMapped();
            });
        }
    }
    if (event->type() == QEvent::Hide) statesSentAfterMapping_ = false;
    return QWidget::event(event);
}

bool OverlayPanel::nativeEvent(const QByteArray& eventType, void* message, qintptr* result) {
    // A busy window manager maps the window after the first expose, and hears only of shapes
    // changed once it has framed it.
    if (X11Overlay::isMapNotify(std::string_view(eventType.constData(), eventType.size()), message)) {
        applyStates();
        if (onMapped) onMapped();
    }
    return QWidget::nativeEvent(eventType, message, result);
}

} // namespace tovrel
