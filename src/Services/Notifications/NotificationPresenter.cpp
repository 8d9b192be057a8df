/*
 * Decides which notification card is on screen and for how long. Timer, wake, hover, charm and
 * update events change a little state and then call evaluate(), which expires old entries, keeps
 * or ends the current card, presents the next one if allowed and arms one wake for the next moment
 * that matters. Card changes are published through changed_, and ending a card starts a rest
 * during which no other is presented. The store keeps the queue and the reminder state; this class
 * keeps only the card and its timing.
 */
#include "Services/Notifications/NotificationPresenter.h"

#include "Services/Analytics/TovrelAnalytics.h"

#include <algorithm>

namespace tovrel {

namespace {

using Kind = AnalyticsEvent::NotificationKind;
using Reason = AnalyticsEvent::DismissReason;
using DecisionKind = UpdateReminder::Decision::Kind;

NotificationTime plus(NotificationTime t, double seconds) {
    return t + std::chrono::duration_cast<NotificationTime::duration>(std::chrono::duration<double>(seconds));
}

double secondsBetween(NotificationTime from, NotificationTime to) {
    return std::chrono::duration<double>(to - from).count();
}

// With status none the version is dropped, even if the snapshot still carries one.
std::optional<std::string> versionOf(const UpdateSnapshot& snapshot) {
    if (snapshot.status == UpdateStatusSource::Status::none) return std::nullopt;
    return snapshot.version;
}

} // namespace

NotificationPresenter::NotificationPresenter(NotificationStore& store, UpdateSource* updates, std::string currentVersion,
                                             NotificationTime launchedAt, std::function<bool()> isOnboarding,
                                             std::function<void(const NotificationAction&)> perform,
                                             Environment environment)
    : store_(store), updates_(updates), currentVersion_(std::move(currentVersion)), launchedAt_(launchedAt),
      isOnboarding_(std::move(isOnboarding)), perform_(std::move(perform)), environment_(std::move(environment)) {}

// The flag goes down before anything else, so a delivery already posted to the loop returns
// without touching this object.
NotificationPresenter::~NotificationPresenter() {
    *alive_ = false;
    stop();
}

std::optional<std::string> NotificationPresenter::availableVersion() const {
    return updates_ ? versionOf(updates_->snapshot()) : std::nullopt;
}

std::vector<std::string> NotificationPresenter::highlights() const {
    return updates_ ? updates_->snapshot().highlights : std::vector<std::string>{};
}

// An equal card causes no notification. The token takes part in the comparison, so a card with a
// new token is published even when its content is the same.
void NotificationPresenter::setCard(std::optional<CardPresentation> card) {
    if (card == card_) return;
    card_ = std::move(card);
    changed_.notify();
}

void NotificationPresenter::start() {
    // Runs before the early return, so a repeated start() and one without an update source clear
    // the accepted version too.
    store_.updateReminder([](UpdateReminderState& state) { state.acceptedVersion.reset(); });
    if (updateSubscription_.isActive() || !updates_) return;
    // The newest snapshot is delivered on a later loop turn, so a change inside one of our own
    // operations (updateInBackground) never re-enters evaluate.
    auto deliver = [this, alive = std::weak_ptr<bool>(alive_)] {
        // Several changes before the posted turn become one delivery, which reads the snapshot as
        // it is then.
        if (updatePending_) return;
        updatePending_ = true;
        environment_.post([this, alive] {
            auto living = alive.lock();
            if (!living || !*living) return;
            // Cleared before the snapshot is handled, so a change made during the handling posts a
            // new turn instead of being lost. After stop() the turn still clears the flag but
            // delivers nothing.
            updatePending_ = false;
            if (updateSubscription_.isActive()) updatesChanged(updates_->snapshot());
        });
    };
    updateSubscription_ = updates_->changed().subscribe(deliver);
    deliver(); // the current snapshot first
    watchingWake_ = true;
}

// The card on screen and the rest period are left as they are.
void NotificationPresenter::stop() {
    updateSubscription_.reset();
    environment_.wake->cancel();
    watchingWake_ = false;
}

void NotificationPresenter::systemDidWake() {
    if (watchingWake_) evaluate(environment_.now());
}

// decide() works on the store's own reminder state and may change it. The result comes out through
// a captured reference, so updateReminder has to run the function before it returns.
UpdateReminder::Decision NotificationPresenter::updateDecision(NotificationTime now) {
    UpdateReminder::Decision decision;
    std::optional<std::string> available = availableVersion();
    bool checked = updates_ && updates_->hasAnsweredCheck();
    store_.updateReminder([&](UpdateReminderState& state) {
        decision = UpdateReminder::decide(state, available, currentVersion_, now, checked);
    });
    return decision;
}

// The order matters: entries are expired before the queue is read, and the card is judged before a
// new one is sought. The decision is taken once, before present(), so the end of a new update card
// reaches schedule() through cardEndsAt_ and not through the decision.
void NotificationPresenter::evaluate(NotificationTime now) {
    store_.expire(now);
    UpdateReminder::Decision decision = updateDecision(now);
    if (card_) keepOrEnd(decision, now);
    if (!card_ && canShow(now)) {
        std::optional<std::string> updateDue;
        if (decision.kind == DecisionKind::show || decision.kind == DecisionKind::due)
            updateDue = store_.state().update.version;
        if (auto next = NotificationQueue::next(store_.state().waiting, updateDue, now)) present(*next, now);
    }
    schedule(now, decision);
}

// isOnboarding_ is called without a test for empty, unlike perform_, so the constructor must be
// given a real function.
bool NotificationPresenter::canShow(NotificationTime now) const {
    return isCharmPresent_ && !isOnboarding_() && now >= plus(launchedAt_, kQuiet) && (!restUntil_ || now >= *restUntil_);
}

// Needs a card. A broadcast ends at its expiry even under the pointer, but its display time runs
// out only when it is not hovered. An update card stays while busy, whatever the decision, and
// otherwise only while the decision is show.
void NotificationPresenter::keepOrEnd(UpdateReminder::Decision decision, NotificationTime now) {
    if (const Announcement* a = card_->broadcast()) {
        if (now >= a->expireAt) {
            end(Reason::timeout, now);
        } else if (!isHovering_ && cardEndsAt_ && now >= *cardEndsAt_) {
            end(Reason::timeout, now);
        }
        return;
    }
    if (card_->update()->progress.isBusy()) return;
    if (decision.kind != DecisionKind::show) end(Reason::timeout, now);
}

void NotificationPresenter::present(const NotificationCard& next, NotificationTime now) {
    // A fresh card starts unhovered, whatever the last one left behind.
    isHovering_ = false;
    isPointerOnCard_ = false;
    if (const Announcement* a = next.announcement()) {
        Announcement shown = *a;
        // The store is told before setCard() notifies, so listeners find the announcement already
        // marked as shown.
        store_.markShown(shown, now);
        cardEndsAt_ = plus(now, static_cast<double>(shown.durationSeconds));
        // Copied because shown is moved into the card before the events are logged.
        std::string id = shown.id;
        setCard(CardPresentation{std::move(shown), UUID::random()});
        TovrelAnalytics::log(AnalyticsEvent::notificationShown(Kind::broadcast, id));
        TovrelAnalytics::log(AnalyticsEvent::broadcastShown(id));
        return;
    }
    std::string version = next.updateOffer()->version;
    bool opened = false;
    store_.updateReminder([&](UpdateReminderState& state) { opened = UpdateReminder::begin(state, now); });
    // Read after begin(), which works on this same state.
    cardEndsAt_ = store_.state().update.visibleUntil;
    setCard(CardPresentation{CardPresentation::Update{version, highlights(), UpdateProgress::idle()}, UUID::random()});
    // When begin() returns false the card still goes up, but no shown events are logged.
    if (opened) {
        TovrelAnalytics::log(AnalyticsEvent::notificationShown(Kind::update, "update-" + version));
        TovrelAnalytics::log(AnalyticsEvent::updateBannerShown(version));
    }
}

// Collects the moments at which evaluate() could decide differently and wakes at the earliest.
// With a card ending in 8 s and an announcement starting in 5 s, the delay is 5 s, and that
// evaluation arms the next wake.
void NotificationPresenter::schedule(NotificationTime now, UpdateReminder::Decision decision) {
    std::vector<NotificationTime> candidates;
    if (cardEndsAt_ && card_ && !isHovering_) candidates.push_back(*cardEndsAt_);
    // A hovered broadcast still ends at its expiry, so that moment always wakes us.
    if (card_ && card_->broadcast()) candidates.push_back(card_->broadcast()->expireAt);
    if (decision.kind == DecisionKind::sleep) candidates.push_back(decision.until);
    if (restUntil_ && *restUntil_ > now) candidates.push_back(*restUntil_);
    if (auto start = NotificationQueue::nextStart(store_.state().waiting, now)) candidates.push_back(*start);
    if (NotificationTime quietEnds = plus(launchedAt_, kQuiet); quietEnds > now) candidates.push_back(quietEnds);

    WakeTimer& wake = *environment_.wake;
    // Cancelled before the empty test, so an earlier wake does not survive when nothing is left to
    // wait for.
    wake.cancel();
    if (candidates.empty()) return;
    // A moment already past gives a negative difference, which the floor raises to kShortestWake.
    double delay = std::max(kShortestWake, secondsBetween(now, *std::min_element(candidates.begin(), candidates.end())));
    wake.schedule(delay, [this] { evaluate(environment_.now()); });
}

// Does nothing without a card. The events are logged first because they read from the card that
// setCard() then clears. It does not look for a successor; callers go on to evaluate().
void NotificationPresenter::end(AnalyticsEvent::DismissReason reason, NotificationTime now) {
    if (!card_) return;
    if (const Announcement* a = card_->broadcast()) {
        TovrelAnalytics::log(AnalyticsEvent::notificationDismissed(Kind::broadcast, a->id, reason));
        TovrelAnalytics::log(AnalyticsEvent::broadcastDismissed(a->id, reason));
    } else {
        TovrelAnalytics::log(AnalyticsEvent::notificationDismissed(Kind::update, "update-" + card_->update()->version, reason));
    }
    cardEndsAt_.reset();
    isHovering_ = false;
    isPointerOnCard_ = false;
    restUntil_ = plus(now, kRest);
    setCard(std::nullopt);
}

void NotificationPresenter::setCharmPresent(bool present) {
    if (present == isCharmPresent_) return;
    isCharmPresent_ = present;
    if (present) {
        changed_.notify();
        // Called before evaluate(), so whatever it changes in the store at once already counts
        // when the next card is chosen.
        if (onCharmReturned) onCharmReturned();
    } else if (card_) {
        // Dropped silently: no event, no rest, the store untouched; no hover outlives the card.
        cardEndsAt_.reset();
        isHovering_ = false;
        isPointerOnCard_ = false;
        card_.reset();
        changed_.notify();
    } else {
        changed_.notify();
    }
    evaluate(environment_.now());
}

// The pointer's place is recorded for any card, but only a broadcast is paused by it; an update
// card's timing is unaffected.
void NotificationPresenter::setHovering(bool hovering) {
    isPointerOnCard_ = hovering;
    if (!card_ || !card_->broadcast() || hovering == isHovering_) return;
    isHovering_ = hovering;
    NotificationTime now = environment_.now();
    // Must come before evaluate(). If the display time ran out under the pointer, the card would
    // otherwise end the moment the pointer left; now it stays for kHoverGrace. A later end is
    // kept, not shortened.
    if (!hovering && cardEndsAt_) cardEndsAt_ = std::max(*cardEndsAt_, plus(now, kHoverGrace));
    evaluate(now);
}

void NotificationPresenter::closeBroadcast() {
    NotificationTime now = environment_.now();
    end(Reason::closed, now);
    evaluate(now);
}

// Does not go through end(), because a click is logged as clicked and not also as dismissed. A
// card without a usable action stays up.
void NotificationPresenter::openBroadcast() {
    if (!card_ || !card_->broadcast()) return;
    const Announcement& a = *card_->broadcast();
    std::optional<NotificationAction> action = NotificationAction::make(a.actionType, a.actionTarget);
    if (!action) return;
    NotificationTime now = environment_.now();
    TovrelAnalytics::log(AnalyticsEvent::notificationClicked(Kind::broadcast, a.id, action->analyticsName()));
    TovrelAnalytics::log(AnalyticsEvent::broadcastClicked(a.id, action->analyticsName()));
    cardEndsAt_.reset();
    isHovering_ = false;
    isPointerOnCard_ = false;
    restUntil_ = plus(now, kRest);
    setCard(std::nullopt);
    // Runs after the card is gone. The action owns its strings, while the reference a is no longer
    // valid here.
    if (perform_) perform_(*action);
    evaluate(now);
}

void NotificationPresenter::updateInBackground() {
    if (!card_ || !card_->update()) return;
    // Copied for the events, since the card is cleared further down.
    std::string version = card_->update()->version;
    NotificationTime now = environment_.now();
    TovrelAnalytics::log(AnalyticsEvent::notificationClicked(Kind::update, "update-" + version, "update_in_background"));
    TovrelAnalytics::log(AnalyticsEvent::updateBannerClicked(version));
    if (updates_) updates_->updateInBackground();
    // Accepted before evaluate(), so the next decision is made with the acceptance recorded.
    store_.updateReminder([](UpdateReminderState& state) { UpdateReminder::accept(state); });
    end(Reason::accepted, now);
    evaluate(now);
}

void NotificationPresenter::updatesChanged(const UpdateSnapshot& snapshot) {
    // A changed failure count marks the card failed only if it was busy; an idle offer keeps its
    // state.
    if (snapshot.failures != lastFailures_) {
        lastFailures_ = snapshot.failures;
        setProgress(UpdateProgress::failed(), true);
    }
    if (card_ && card_->update()) {
        // A copy is edited because setCard() compares it with card_; editing card_ in place would
        // make the two equal and no one would be notified.
        CardPresentation next = *card_;
        CardPresentation::Update& update = *next.update();
        // Only a downloading card moves on to restarting, so one just marked failed above stays
        // failed even if the status is ready.
        if (update.progress.kind == UpdateProgress::Kind::downloading && snapshot.status == UpdateStatusSource::Status::ready)
            update.progress = UpdateProgress::restarting();
        update.highlights = snapshot.highlights;
        setCard(std::move(next));
    }
    evaluate(environment_.now());
}

// The token is kept, so the card on screen is updated in place and not replaced.
void NotificationPresenter::setProgress(UpdateProgress progress, bool onlyIfBusy) {
    if (!card_ || !card_->update()) return;
    if (onlyIfBusy && !card_->update()->progress.isBusy()) return;
    CardPresentation next = *card_;
    next.update()->progress = progress;
    setCard(std::move(next));
}

} // namespace tovrel
