/*
 * Takes a picture from its file through subject detection, cut-out and draft to a saved charm.
 * Each picture step is a closure given to the step runner; it works on captured copies and returns
 * a second closure that applies the result to the model. Opening, reprocessing and clearing raise
 * generation_, so a result that carries an older token is dropped. Adjustments enter through
 * apply(), undo() or redo() and lead to a debounced reprocess, which reuses the cut-out while the
 * removal setting is unchanged. Saving first waits, through flush(), for the pending reprocess.
 */
#include "Views/Studio/CharmStudioViewModel.h"

#include "Services/AccessibilityPreferences.h"
#include "Services/CharmImageError.h"
#include "Services/CharmImageProcessor.h"
#include "Services/CharmManager.h"
#include "Services/CharmStudioPipeline.h"
#include "Utilities/Logger.h"
#include "Utilities/PixelMath.h"

#include <chrono>
#include <cmath>
#include <exception>

namespace tovrel {

namespace {

constexpr const char* kFallbackName = "Custom Charm";

// Strips the six ASCII blanks from both ends: "  Cat " gives first = 2 and last = 5, so "Cat".
// Text of blanks alone ends with first == last and yields an empty string. Bytes of multi-byte
// UTF-8 characters never match a blank, so no character is cut in half.
std::string trimmed(const std::string& text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; };
    std::size_t first = 0, last = text.size();
    while (first < last && blank(text[first])) ++first;
    while (last > first && blank(text[last - 1])) --last;
    return text.substr(first, last - first);
}

// A step's work: its value on success, or the sentence of what went wrong.
template <class Value> struct Outcome {
    std::optional<Value> value;
    std::string error;
};

// Turns a failure into a sentence, so that the applying closure can report it on the model.
// Running out of memory is reported as an unreadable picture; other exception types pass through.
template <class Value, class Work> Outcome<Value> attempt(Work&& work) {
    try {
        return {work(), {}};
    } catch (const CharmImageError& error) {
        return {std::nullopt, error.localizedDescription()};
    } catch (const std::bad_alloc&) {
        return {std::nullopt, CharmImageError::unreadable().localizedDescription()};
    }
}

// The name is left out on purpose of this comparison: it changes no pixels, so typing one must not
// start a reprocess.
bool differsForDrawing(const StudioAdjustments& a, const StudioAdjustments& b) {
    return a.removal != b.removal || a.fill != b.fill || a.sizeRatio != b.sizeRatio || a.weightScale != b.weightScale;
}

} // namespace

// The manager, detector, runner and scheduler are held by reference and must outlive the model.
// The accessibility preferences may be null, which reads as motion not being reduced.
CharmStudioViewModel::CharmStudioViewModel(CharmManager& charmManager, AccessibilityPreferences* accessibility,
                                           SubjectDetector& detector, StudioStepRunner& runner,
                                           DebounceScheduler& scheduler)
    : charmManager_(charmManager),
      accessibility_(accessibility),
      detector_(detector),
      runner_(runner),
      scheduler_(scheduler),
      previewID_(UUID::random()) {}

void CharmStudioViewModel::setUseOnRopeAfterSave(bool value) {
    if (value == useOnRopeAfterSave_) return;
    useOnRopeAfterSave_ = value;
    notify();
}

bool CharmStudioViewModel::canUndo() const {
    return undoStack_.canUndo() && stage_ != Stage::loading && stage_ != Stage::saved;
}

bool CharmStudioViewModel::canRedo() const {
    return undoStack_.canRedo() && stage_ != Stage::loading && stage_ != Stage::saved;
}

bool CharmStudioViewModel::reducesMotion() const { return accessibility_ && accessibility_->reducesMotion(); }

// The typed name wins once trimmed, then the suggestion from the file, then the fixed fallback. A
// name of blanks alone therefore counts as not typed.
std::string CharmStudioViewModel::effectiveName() const {
    std::string typed = trimmed(adjustments_.name);
    if (!typed.empty()) return typed;
    if (sourceURL_) return CharmStudioPipeline::suggestedName(*sourceURL_);
    return kFallbackName;
}

std::string CharmStudioViewModel::subjectSummary() const {
    if (!hasImage()) return {};
    const int count = detection_.instanceCount;
    if (count == 0) return "No subject detected";
    if (count == 1) return "1 subject detected";
    return std::to_string(count) + " subjects detected";
}

std::shared_ptr<const CustomCharm> CharmStudioViewModel::previewCharm() const {
    if (!draft_) {
        previewCharm_.reset();
        return nullptr;
    }
    const std::string name = effectiveName();
    // While name, picture key and metrics stay the same, callers get the same charm object again.
    // QImage's cache key identifies the image contents, so a new square is noticed without
    // comparing pixels.
    if (!previewCharm_ || previewName_ != name || previewSquareKey_ != draft_->square.cacheKey() ||
        previewMetrics_ != draft_->metrics) {
        CustomCharmEntry entry{previewID_, name, SystemTime{}, "", draft_->metrics, draft_->palette};
        previewCharm_ = std::make_shared<CustomCharm>(std::move(entry), draft_->square);
        previewName_ = name;
        previewSquareKey_ = draft_->square.cacheKey();
        previewMetrics_ = draft_->metrics;
    }
    return previewCharm_;
}

// --- Opening

void CharmStudioViewModel::open(const std::filesystem::path& url, std::function<void()> received) {
    // A refused file sets only the error message: the open picture, its draft and work under way
    // are left alone because generation_ has not moved yet.
    if (!CharmImageProcessor::isSupported(url)) {
        errorMessage_ = CharmImageError::unsupportedType(url.filename().string()).localizedDescription();
        notify();
        if (received) received();
        return;
    }
    // A sleeping reprocess must be stopped first. If it woke during the load it would raise
    // generation_ and so overtake this open.
    cancelProcessingTask();
    const std::uint64_t token = ++generation_;
    stage_ = Stage::loading;
    errorMessage_.reset();
    savedEntry_.reset();
    // The results go at once, but sourceImage_ stays until the load has ended, so hasImage() keeps
    // its answer meanwhile.
    draft_.reset();
    isolated_.reset();
    isolatedFor_.reset();
    sourceURL_ = url;
    notify();

    // alive_ is the sole owner of its flag, so this weak pointer expires with the model. Applying
    // closures must test it before they touch any member through this.
    std::weak_ptr<bool> alive = alive_;
    runner_.run([this, alive, token, url, received]() -> StudioStepRunner::Apply {
        auto loaded = attempt<CharmImageProcessor::LoadedPicture>([&] { return CharmStudioPipeline::load(url); });
        return [this, alive, token, url, received, loaded = std::move(loaded)] {
            if (alive.expired()) return;
            // Overtaken by a later open or a clear: dropped without a trace.
            if (!isCurrent(token)) {
                if (received) received();
                return;
            }
            if (!loaded.value) {
                stage_ = Stage::empty;
                sourceImage_.reset();
                sourceOriginalSize_ = {};
                sourceURL_.reset();
                errorMessage_ = loaded.error;
                Logger::overlay().error("Studio could not open image: " + loaded.error);
                notify();
                if (received) received();
                return;
            }
            // The picture is published before detection starts, so views can show it early. The
            // stage stays loading, which keeps apply(), undo and redo away until the new detection
            // is in.
            sourceImage_ = loaded.value->image;
            sourceOriginalSize_ = loaded.value->originalSize;
            notify();
            const QImage picture = loaded.value->image;
            SubjectDetector& detector = detector_; // the worker must not reach through the model
            runner_.run([this, &detector, alive, token, url, received, picture]() -> StudioStepRunner::Apply {
                SubjectDetection found = CharmStudioPipeline::detectSubjects(picture, detector);
                return [this, alive, token, url, received, found = std::move(found)] {
                    if (alive.expired()) return;
                    if (!isCurrent(token)) {
                        if (received) received();
                        return;
                    }
                    detection_ = found;
                    // The settings and history belonged to the previous picture, so editing starts
                    // again from the defaults with the suggested name filled in.
                    adjustments_ = StudioAdjustments{};
                    adjustments_.name = CharmStudioPipeline::suggestedName(url);
                    undoStack_.clear();
                    editingSnapshot_.reset();
                    // A cut-out made meanwhile belongs to the old picture's detection.
                    isolated_.reset();
                    isolatedFor_.reset();
                    stage_ = Stage::ready;
                    notify();
                    // This raises generation_ past the token of this open, so it must come after
                    // the last check of that token. Nothing waits for the run: received is called
                    // without regard to whether the first draft is finished.
                    reprocessNow(nullptr);
                    Logger::overlay().diagnostic([&] { return "Studio opened " + url.filename().string() + ": " + subjectSummary(); });
                    if (received) received();
                };
            });
        };
    });
}

// --- Reprocessing

void CharmStudioViewModel::reprocessNow(std::function<void()> ended) {
    // ended is called even without a picture, because a debounced task is closed, and its waiters
    // released, through it.
    if (!sourceImage_) {
        if (ended) ended();
        return;
    }
    const std::uint64_t token = ++generation_;
    // The run works on this copy, so later edits cannot mix into a half-made draft.
    const StudioAdjustments adjustments = adjustments_;
    isProcessing_ = true;
    notify();
    // Cutting out depends on the removal setting alone among the adjustments, so a change of size,
    // fill or weight goes straight to the draft with the stored cut-out.
    if (isolated_ && isolatedFor_ == adjustments.removal) {
        buildDraft(token, *isolated_, adjustments, std::move(ended));
        return;
    }
    std::weak_ptr<bool> alive = alive_;
    const QImage source = *sourceImage_;
    const SubjectDetection detection = detection_;
    runner_.run([this, alive, token, adjustments, source, detection, ended]() -> StudioStepRunner::Apply {
        auto cutout =
            attempt<QImage>([&] { return CharmStudioPipeline::isolate(source, detection, adjustments.removal); });
        return [this, alive, token, adjustments, ended, cutout = std::move(cutout)] {
            if (alive.expired()) return;
            // An overtaken run changes no results, yet still passes through endRun() so that its
            // ended callback is called.
            if (!isCurrent(token)) return endRun(token, ended);
            if (!cutout.value) {
                // Without a draft canSave() is false, so a failed cut-out cannot leave an outdated
                // charm to be saved. Dropping the cut-out makes the next run cut again.
                draft_.reset();
                isolated_.reset();
                isolatedFor_.reset();
                errorMessage_ = cutout.error;
                return endRun(token, ended);
            }
            isolated_ = *cutout.value;
            // The label comes from the run's own copy, not from adjustments_, which may have moved
            // on during the debounce. If the tolerance went from 20 to 30 while a cut-out for 20
            // was made, the label stays 20 and the next run cuts again.
            isolatedFor_ = adjustments.removal;
            notify();
            buildDraft(token, *cutout.value, adjustments, ended);
        };
    });
}

// The token is the caller's and is not raised here, so cut-out and draft count as one run and are
// overtaken together.
void CharmStudioViewModel::buildDraft(std::uint64_t token, QImage cutout, StudioAdjustments adjustments,
                                      std::function<void()> ended) {
    std::weak_ptr<bool> alive = alive_;
    runner_.run([this, alive, token, cutout, adjustments, ended]() -> StudioStepRunner::Apply {
        auto built = attempt<StudioCharmDraft>([&] { return CharmStudioPipeline::buildDraft(cutout, adjustments); });
        return [this, alive, token, ended, built = std::move(built)] {
            if (alive.expired()) return;
            if (isCurrent(token)) {
                if (built.value) {
                    draft_ = *built.value;
                    errorMessage_.reset();
                } else {
                    draft_.reset();
                    isolated_.reset();
                    isolatedFor_.reset();
                    errorMessage_ = built.error;
                }
            }
            // Success, failure and being overtaken all meet here, so ended is called once in each
            // of these cases.
            endRun(token, ended);
        };
    });
}

void CharmStudioViewModel::endRun(std::uint64_t token, const std::function<void()>& ended) {
    // An overtaken run leaves isProcessing to the run that overtook it.
    if (isCurrent(token)) {
        isProcessing_ = false;
        notify();
    }
    if (ended) ended();
}

// Each call replaces a sleeping task and starts the delay again: changes at 0, 30 and 50 ms lead
// to one run, due at 110 ms.
void CharmStudioViewModel::scheduleReprocess() {
    cancelProcessingTask();
    // The number tells tasks apart. When a running task is replaced, its late finish no longer
    // matches and is ignored, and those waiting in flushWaiters_ are served by the new task.
    const std::uint64_t task = nextTask_++;
    processingTask_ = task;
    taskSleeping_ = true;
    std::weak_ptr<bool> alive = alive_;
    scheduler_.schedule(kDebounce, [this, alive, task] {
        if (alive.expired() || processingTask_ != task) return;
        // From here cancelProcessingTask() leaves the task alone; it closes when its run calls
        // back.
        taskSleeping_ = false;
        reprocessNow([this, alive, task] {
            if (!alive.expired()) finishProcessingTask(task);
        });
    });
}

void CharmStudioViewModel::cancelProcessingTask() {
    if (!processingTask_) return;
    // Only a sleeping task stops; a running one goes on and is judged by its token.
    if (taskSleeping_) {
        scheduler_.cancel();
        taskSleeping_ = false;
        finishProcessingTask(*processingTask_);
    }
}

void CharmStudioViewModel::finishProcessingTask(std::uint64_t task) {
    if (processingTask_ != task) return;
    // The task is closed before the waiters are called, so a waiter that calls flush() itself goes
    // ahead at once.
    processingTask_.reset();
    // The list is moved out first because a waiter may schedule a new task and add to
    // flushWaiters_, which would upset a loop over the member.
    std::vector<std::function<void()>> waiters = std::move(flushWaiters_);
    flushWaiters_.clear();
    for (auto& waiter : waiters) waiter();
}

void CharmStudioViewModel::flush(std::function<void()> then) {
    if (!processingTask_) {
        if (then) then();
        return;
    }
    flushWaiters_.push_back(std::move(then));
}

// --- Adjusting

void CharmStudioViewModel::apply(const Change& change, bool recordUndo) {
    // The panels stay live while a new picture loads; their changes would meet the old detection.
    if (stage_ == Stage::loading) return;
    // The change is made on a copy, so it can be corrected, compared and dropped before anyone
    // sees it.
    StudioAdjustments next = adjustments_;
    change(next);
    // A change that yields NaN keeps the field's value.
    if (std::isnan(next.sizeRatio)) next.sizeRatio = adjustments_.sizeRatio;
    if (std::isnan(next.weightScale)) next.weightScale = adjustments_.weightScale;
    if (std::isnan(next.fill)) next.fill = adjustments_.fill;
    next = next.clamped();
    // Comparing after clamping means that pushing a value past a limit it already sits on records
    // no undo step and starts no run.
    if (next == adjustments_) return;
    if (recordUndo && !editingSnapshot_) undoStack_.record(adjustments_);
    // This must be worked out before next is moved into adjustments_, while old and new values are
    // both at hand.
    const bool redraw = differsForDrawing(next, adjustments_);
    adjustments_ = std::move(next);
    notify();
    if (redraw) scheduleReprocess();
}

// NaN is stopped here because it has no integer value to round to, and the checks in apply() do
// not cover the removal setting. The whole removal value is replaced, so moving the slider also
// selects flat-background removal.
void CharmStudioViewModel::setTolerance(double value) {
    if (std::isnan(value)) return;
    const int tolerance = roundToInt(value);
    apply([tolerance](StudioAdjustments& a) { a.removal = SubjectRemoval::flatBackground(tolerance); }, false);
}

// Opens a group of edits that becomes one undo step. Dragging a size from 1.0 over 1.1 and 1.2 to
// 1.3 records nothing on the way; endEditing() then records the 1.0. A second call inside the
// group keeps the first snapshot.
void CharmStudioViewModel::beginEditing() {
    if (!editingSnapshot_) editingSnapshot_ = adjustments_;
}

void CharmStudioViewModel::endEditing() {
    if (!editingSnapshot_) return;
    StudioAdjustments snapshot = std::move(*editingSnapshot_);
    editingSnapshot_.reset();
    // A group that ends where it began leaves no step in the history.
    if (snapshot != adjustments_) {
        undoStack_.record(std::move(snapshot));
        notify();
    }
}

void CharmStudioViewModel::undo() { restore(true); }

void CharmStudioViewModel::redo() { restore(false); }

void CharmStudioViewModel::restore(bool undoing) {
    if (stage_ == Stage::loading || stage_ == Stage::saved) return;
    // An edit group still open is closed first, so that its changes are in the history before a
    // step is taken.
    endEditing();
    std::optional<StudioAdjustments> value = undoing ? undoStack_.undo(adjustments_) : undoStack_.redo(adjustments_);
    if (!value) return;
    // The value is set directly and not through apply(), which could record the undo itself as a
    // new step.
    adjustments_ = std::move(*value);
    notify();
    // A reprocess is scheduled even if only the name differs; with the removal setting unchanged
    // it can reuse the cut-out.
    scheduleReprocess();
}

// --- Saving and clearing

void CharmStudioViewModel::save(std::function<void()> finished) {
    std::weak_ptr<bool> alive = alive_;
    flush([this, alive, finished] {
        if (alive.expired()) return;
        finishSave();
        if (finished) finished();
    });
}

void CharmStudioViewModel::finishSave() {
    // Tested after the wait and not in save(), because the reprocess waited for may have failed
    // and dropped the draft.
    if (!canSave()) return;
    // Copied before notify(), since a listener may call back into the model and replace draft_.
    const StudioCharmDraft draft = *draft_;
    // Leaving the ready stage makes canSave() false, so a second save asked for by a listener is
    // refused.
    stage_ = Stage::saving;
    notify();
    try {
        const ProcessedCharmImage processed = CharmStudioPipeline::processed(draft);
        savedEntry_ = charmManager_.saveImport(processed, effectiveName(), useOnRopeAfterSave_);
        stage_ = Stage::saved;
        Logger::overlay().diagnostic([&] { return "Studio saved " + savedEntry_->name; });
    } catch (const std::exception& error) {
        const std::string description =
            dynamic_cast<const CharmImageError*>(&error) ? static_cast<const CharmImageError&>(error).localizedDescription()
                                                         : std::string(error.what());
        errorMessage_ = description;
        // Back to ready with the draft kept, so the user can try the save again.
        stage_ = Stage::ready;
        Logger::overlay().error("Studio save failed: " + description);
    }
    notify();
}

void CharmStudioViewModel::clear() {
    cancelProcessingTask();
    // Results still on their way now carry an old token and are dropped when they arrive.
    ++generation_;
    stage_ = Stage::empty;
    sourceURL_.reset();
    sourceImage_.reset();
    sourceOriginalSize_ = {};
    detection_ = SubjectDetection::empty();
    isolated_.reset();
    isolatedFor_.reset();
    draft_.reset();
    adjustments_ = StudioAdjustments{};
    undoStack_.clear();
    editingSnapshot_.reset();
    errorMessage_.reset();
    savedEntry_.reset();
    // Must be reset here: the run just overtaken no longer matches generation_, so its endRun()
    // leaves the flag as it is.
    isProcessing_ = false;
    notify();
}

void CharmStudioViewModel::done() {
    if (onRequestClose) onRequestClose();
    clear();
}

bool CharmStudioViewModel::discardFinishedWork() {
    if (!hasImage() || stage_ != Stage::saved) return false;
    clear();
    Logger::overlay().diagnostic([] { return std::string("Studio cleared its saved charm to free memory"); });
    return true;
}

} // namespace tovrel
