/*
 * Links the announcement feed, the presenter and the card window, and carries out the action a
 * card asks for. The constructor builds these parts and start() connects them: news from the feed
 * or a closing welcome panel makes the presenter evaluate again, and a returning charm makes the
 * feed request a fetch. They share one store and one clock. started_ pairs start() with stop(),
 * which the destructor also calls.
 */
#include "App/NotificationsAssembly.h"

#include "Platform/BoottimeWakeTimer.h"
#include "Services/CustomizeWindowController.h"
#include "Services/Notifications/LinkPolicy.h"
#include "Services/SettingsStore.h"
#include "Utilities/AppConstants.h"
#include "Views/Overlay/OverlayWindowController.h"

#include <QDesktopServices>
#include <QTimer>
#include <QUrl>

namespace tovrel {

namespace {

NotificationTime wallClock() { return std::chrono::system_clock::now(); }

// A zero timer runs the function from the event loop, not inside the caller's own stack.
void onNextTurn(std::function<void()> f) { QTimer::singleShot(0, std::move(f)); }

} // namespace

NotificationsAssembly::NotificationsAssembly(Environment environment) : environment_(std::move(environment)) {
    // Filled in before the clock is called or passed on below, since calling an empty function
    // throws.
    if (!environment_.now) environment_.now = wallClock;
    const std::function<NotificationTime()>& now = environment_.now;
    store_ = std::make_unique<NotificationStore>(environment_.dataFolder);
    WelcomeWindowing& welcome = environment_.welcome;
    // The showing test captures the panel itself, not the local reference, so it works after the
    // constructor for as long as the panel lives.
    presenter_ = std::make_unique<NotificationPresenter>(
        *store_, environment_.updates, AppConstants::shortVersion(), now(), [&welcome] { return welcome.isShowing(); },
        [this](const NotificationAction& action) { perform(action); },
        NotificationPresenter::Environment{now, onNextTurn, std::make_unique<BoottimeWakeTimer>()});
    AnnouncementFeed::Environment feedEnvironment;
    feedEnvironment.now = now;
    feedEnvironment.http = std::make_unique<HttpClient>();
    feedEnvironment.timer = std::make_unique<BoottimeWakeTimer>();
    feedEnvironment.settle = std::make_unique<BoottimeWakeTimer>();
    feed_ = std::make_unique<AnnouncementFeed>(
        *store_, AnnouncementFeed::defaultEndpoints(environment_.defaults, environment_.registryURL),
        AnnouncementFeed::isTester(environment_.defaults), std::move(feedEnvironment));
    card_ = std::make_unique<NotificationCardWindowController>(*presenter_, environment_.overlay, environment_.accessibility);
}

NotificationsAssembly::~NotificationsAssembly() { stop(); }

void NotificationsAssembly::start() {
    if (started_) return;
    started_ = true;
    // The callbacks are set before the three starts below, so a report made during a start already
    // finds its receiver.
    OverlayNotificationHooks& hooks = environment_.overlay.notificationHooks();
    hooks.onPresenceChange = [this](bool shown) { presenter_->setCharmPresent(shown); };
    feed_->onReceive = [this] { presenter_->evaluate(environment_.now()); };
    presenter_->onCharmReturned = [this] { feed_->request(FetchPolicy::Trigger::charmVisible); };
    // Cards held back only by the welcome panel come when it closes.
    welcomeSubscription_ = environment_.welcome.closed().subscribe([this] { presenter_->evaluate(environment_.now()); });
    presenter_->start();
    card_->start();
    feed_->start();
    sleep_ = std::make_unique<SleepWatch>();
    wakeSubscription_ = sleep_->didWake().subscribe([this] {
        presenter_->systemDidWake();
        feed_->systemDidWake();
    });
    // A new watch on each start replaces the one that an earlier stop() ended.
    network_ = std::make_unique<NetworkReachability>();
    network_->start([this](bool satisfied) { feed_->networkReport(satisfied); });
}

void NotificationsAssembly::stop() {
    if (!started_) {
        // Reached when start() never ran and on a second stop(), such as the destructor's after an
        // explicit one; queued writes still get their wait.
        store_->finishWrites(std::chrono::milliseconds(2000));
        return;
    }
    started_ = false;
    // The reverse of the start order: the feed first, then the card, then the presenter it was
    // built on. The writes are waited for last, so they include what the stops themselves queue.
    feed_->stop();
    if (network_) network_->stop();
    wakeSubscription_.reset();
    welcomeSubscription_.reset();
    card_->stop();
    presenter_->stop();
    store_->finishWrites(std::chrono::milliseconds(2000));
}

void NotificationsAssembly::perform(const NotificationAction& action) {
    CustomizeWindowController& customize = environment_.customize;
    if (const auto* library = std::get_if<NotificationAction::OpenLibrary>(&action.value)) {
        std::optional<CharmCollection> collection;
        if (library->collection) collection = fromRawValue<CharmCollection>(*library->collection);
        // The route is set before the window is presented. No collection in the action, or no
        // match for its raw value, leads to the whole library.
        customize.navigation().setLibraryRoute(collection ? LibraryRoute::collection(*collection)
                                                          : LibraryRoute::everything());
        customize.present(CustomizeSection::library);
    } else if (const auto* charm = std::get_if<NotificationAction::OpenCharm>(&action.value)) {
        // An identifier that does not parse leaves the route as it was, and the Library still
        // opens.
        if (std::optional<CharmID> id = CharmID::fromStorageValue(charm->charm))
            customize.navigation().setLibraryRoute(LibraryRoute::charm(*id));
        customize.present(CustomizeSection::library);
    } else if (const auto* link = std::get_if<NotificationAction::OpenURL>(&action.value)) {
        // The policy once more on the raw text, then exactly its strictly parsed form.
        QUrl url(QString::fromStdString(link->url), QUrl::StrictMode);
        // A link that fails one of the tests is dropped without a message; an http one fails the
        // last.
        if (LinkPolicy::allows(link->url) && url.isValid() && url.scheme() == QLatin1String("https"))
            QDesktopServices::openUrl(url);
    } else {
        // Every other kind of action ends here, so a new kind opens the Create section until it
        // has a branch above.
        customize.present(CustomizeSection::create);
    }
}

} // namespace tovrel
