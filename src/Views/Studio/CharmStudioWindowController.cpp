/*
 * Keeps one studio window and brings it forward on request. ensureWindow() makes the window the
 * first time and, at each call, gives it a view if it has none; present() then places, shows and
 * raises it and passes the picture to the model. On closing, the window drops its view but
 * survives, so what the next showing displays comes from the model.
 */
#include "Views/Studio/CharmStudioWindowController.h"

#include "Services/TitledWindows.h"
#include "Services/WindowCentering.h"
#include "Views/Studio/CharmStudioView.h"
#include "Views/Studio/CharmStudioViewModel.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

namespace tovrel {

namespace {
constexpr QSize kContentSize{1000, 660};
constexpr QSize kMinimumFrame{880, 560};
} // namespace

// The top-level window: on close it drops its view, and on its first map it turns the minimum
// frame into a minimum client size.
class CharmStudioWindowController::Window final : public QWidget {
public:
    explicit Window(CharmStudioWindowController& owner) : owner_(owner) {
        setWindowTitle("AI Charm Studio");
        setWindowRole("studio");
        setObjectName("studioWindow");
        TitledWindows::mark(this);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        // One paste shortcut for the window; a focused text field's own paste comes first.
        auto* paste = new QShortcut(QKeySequence::Paste, this);
        paste->setContext(Qt::WindowShortcut);
        connect(paste, &QShortcut::activated, this, [this] { owner_.context_.paste(QApplication::clipboard()->mimeData()); });
    }

    CharmStudioView* view() const { return view_; }
    void attach() {
        if (view_) return;
        view_ = new CharmStudioView(owner_.context_, this);
        layout()->addWidget(view_);
    }

protected:
    void closeEvent(QCloseEvent* event) override {
        // The window stays; its view tree goes, so the next showing starts on the charm preview.
        if (view_) {
            // Hidden at once, since deleteLater() waits for the event loop. The delay matters when
            // the close is asked for from the view's own code, which must be able to return first.
            view_->hide();
            view_->deleteLater();
            // Cleared by hand because the QPointer would go null only at the deletion; until then
            // attach() would keep the dying view.
            view_ = nullptr;
        }
        event->accept();
    }
    void showEvent(QShowEvent* event) override {
        QWidget::showEvent(event);
        if (framed_) return;
        // The frame's size is read one event-loop turn after the show. A frame adding 16 by 39,
        // for example, gives a minimum client size of 864 by 521.
        QTimer::singleShot(0, this, [this] {
            const QSize frame = frameGeometry().size() - geometry().size();
            // Not a usable frame size; framed_ stays false, so the next showing tries again.
            if (frame.width() < 0 || frame.height() < 0) return;
            framed_ = true;
            setMinimumSize(kMinimumFrame - frame);
        });
    }

private:
    CharmStudioWindowController& owner_;
    QPointer<CharmStudioView> view_;
    bool framed_ = false;
};

CharmStudioWindowController::CharmStudioWindowController(StudioContext context) : context_(std::move(context)) {
    context_.model.onRequestClose = [this] {
        if (window_) window_->close();
    };
}

// The callback captures this object, so it must not stay in the model after it.
CharmStudioWindowController::~CharmStudioWindowController() { context_.model.onRequestClose = nullptr; }

QWidget* CharmStudioWindowController::window() const { return window_.get(); }

CharmStudioView* CharmStudioWindowController::content() const { return window_ ? window_->view() : nullptr; }

QWidget* CharmStudioWindowController::ensureWindow() {
    if (!window_) {
        window_ = std::make_unique<Window>(*this);
        // Stands in until showEvent() has measured the frame and can take it off.
        window_->setMinimumSize(kMinimumFrame);
        window_->resize(kContentSize);
    }
    window_->attach();
    return window_.get();
}

void CharmStudioWindowController::present(const std::optional<std::filesystem::path>& picture,
                                          std::function<void()> received) {
    // A window not yet made counts as not visible, so it is centred too.
    const bool wasVisible = window_ && window_->isVisible();
    QWidget* window = ensureWindow();
    if (!wasVisible && !window->isMinimized()) {
        WindowCentering::center(window);
        window->show();
        WindowCentering::recenterAfterShowing(window);
    } else {
        if (window->isMinimized()) window->showNormal();
        window->show();
    }
    window->raise();
    window->activateWindow();
    if (picture) {
        context_.model.open(*picture, std::move(received));
    } else if (received) {
        // With no picture there is no open to wait for, so the caller is answered at once.
        received();
    }
}

} // namespace tovrel
