#pragma once

#include "Models/Charms/CustomCharm.h"
#include "Models/CustomCharmEntry.h"
#include "Models/StudioAdjustments.h"
#include "Platform/SubjectDetector.h"
#include "Services/StudioCharmDraft.h"
#include "Services/SubjectDetection.h"
#include "Utilities/ChangeSignal.h"
#include "Utilities/UUID.h"
#include "Utilities/UndoStack.h"
#include "Views/Studio/StudioStepRunner.h"

#include <QImage>
#include <QSize>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tovrel {

class AccessibilityPreferences;
class CharmManager;

// The one model behind the Charm Studio, shown in its window and on the Create page alike:
// the picture, its subjects, the cut-out and the draft, the adjustments with their history,
// and the save. Picture steps run through the step runner; every result is applied only while
// the token it was started with is still the model's generation. Main thread only.
class CharmStudioViewModel {
public:
    enum class Stage { empty, loading, ready, saving, saved };
    using Change = std::function<void(StudioAdjustments&)>;

    static constexpr std::chrono::milliseconds kDebounce{60};

    CharmStudioViewModel(CharmManager& charmManager, AccessibilityPreferences* accessibility,
                         SubjectDetector& detector, StudioStepRunner& runner, DebounceScheduler& scheduler);
    CharmStudioViewModel(const CharmStudioViewModel&) = delete;
    CharmStudioViewModel& operator=(const CharmStudioViewModel&) = delete;

    // Notified after any observed property changed.
    ChangeSignal& changed() { return changed_; }

    Stage stage() const { return stage_; }
    const std::optional<std::filesystem::path>& sourceURL() const { return sourceURL_; }
    const std::optional<QImage>& sourceImage() const { return sourceImage_; }
    // The picture's size in its file, pixels (the loaded picture may be smaller).
    QSize sourceOriginalSize() const { return sourceOriginalSize_; }
    const SubjectDetection& detection() const { return detection_; }
    const std::optional<QImage>& isolated() const { return isolated_; }
    const std::optional<StudioCharmDraft>& draft() const { return draft_; }
    const StudioAdjustments& adjustments() const { return adjustments_; }
    bool isProcessing() const { return isProcessing_; }
    const std::optional<std::string>& errorMessage() const { return errorMessage_; }
    const std::optional<CustomCharmEntry>& savedEntry() const { return savedEntry_; }
    bool useOnRopeAfterSave() const { return useOnRopeAfterSave_; }
    void setUseOnRopeAfterSave(bool value);
    // Set by the studio window; done() calls it.
    std::function<void()> onRequestClose;

    bool hasImage() const { return sourceImage_.has_value(); }
    // Nothing to undo or redo while a picture loads or a saved card covers the studio.
    bool canUndo() const;
    bool canRedo() const;
    bool canSave() const { return stage_ == Stage::ready && draft_ && !isProcessing_; }
    bool reducesMotion() const;
    std::string effectiveName() const;
    std::string subjectSummary() const;
    // The draft as a charm under the model's constant preview identity; none without a draft.
    std::shared_ptr<const CustomCharm> previewCharm() const;

    // Opens a picture file; failures end in errorMessage. `received` is called exactly once,
    // when this open ends: loaded, failed, refused or overtaken by a later open or clear.
    void open(const std::filesystem::path& url, std::function<void()> received = nullptr);
    // Saves the draft once a pending change has been processed; `finished` is called when the
    // save has ended either way.
    void save(std::function<void()> finished = nullptr);
    // Calls `then` once the pending debounced reprocess has run (at once without one).
    void flush(std::function<void()> then);
    void apply(const Change& change, bool recordUndo);
    // The tolerance slider: rounded half away from zero, no undo step of its own.
    void setTolerance(double value);
    void beginEditing();
    void endEditing();
    void undo();
    void redo();
    void clear();
    void done();
    // Clears the studio only when its charm has been saved; true when it did.
    bool discardFinishedWork();

private:
    void notify() { changed_.notify(); }
    // Undo or redo: back to the history's value, then a reprocess.
    void restore(bool undoing);
    void scheduleReprocess();
    void cancelProcessingTask();
    void finishProcessingTask(std::uint64_t task);
    // `ended` runs when the run is over, whatever came of it.
    void reprocessNow(std::function<void()> ended);
    void buildDraft(std::uint64_t token, QImage cutout, StudioAdjustments adjustments, std::function<void()> ended);
    void endRun(std::uint64_t token, const std::function<void()>& ended);
    void finishSave();
    bool isCurrent(std::uint64_t token) const { return token == generation_; }

    CharmManager& charmManager_;
    AccessibilityPreferences* accessibility_;
    SubjectDetector& detector_;
    StudioStepRunner& runner_;
    DebounceScheduler& scheduler_;

    Stage stage_ = Stage::empty;
    std::optional<std::filesystem::path> sourceURL_;
    std::optional<QImage> sourceImage_;
    QSize sourceOriginalSize_;
    SubjectDetection detection_;
    std::optional<QImage> isolated_;
    std::optional<SubjectRemoval> isolatedFor_;
    std::optional<StudioCharmDraft> draft_;
    StudioAdjustments adjustments_;
    bool isProcessing_ = false;
    std::optional<std::string> errorMessage_;
    std::optional<CustomCharmEntry> savedEntry_;
    UndoStack<StudioAdjustments> undoStack_;
    bool useOnRopeAfterSave_ = true;
    std::optional<StudioAdjustments> editingSnapshot_;
    std::uint64_t generation_ = 0;
    const UUID previewID_;

    // The pending debounced reprocess: sleeping, then running its run, until it ends.
    std::optional<std::uint64_t> processingTask_;
    bool taskSleeping_ = false;
    std::uint64_t nextTask_ = 1;
    std::vector<std::function<void()>> flushWaiters_;

    // Preview charm, rebuilt only when the draft or the name changes.
    mutable std::shared_ptr<const CustomCharm> previewCharm_;
    mutable std::string previewName_;
    mutable qint64 previewSquareKey_ = 0;
    mutable std::optional<CharmMetrics> previewMetrics_;

    ChangeSignal changed_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace tovrel
