// The studio's picture steps as the user pays for them: a 4032 × 3024 phone-sized JPEG from
// opening to a ready draft (decode, subject detection, cut-out, square, analysis), and the
// reprocess each adjustment costs. Everything runs on the calling thread, the only one doing the
// work; CPU is the process's, and peak memory is reset through /proc/self/clear_refs.
#include "Models/Charms/BuiltInCharms.h"
#include "Platform/ExecutableResourceFolder.h"
#include "Utilities/ResourceFolder.h"
#include "Platform/OpenCVSubjectDetector.h"
#include "Services/CharmStudioPipeline.h"
#include "Views/Overlay/CharmRenderer.h"

#include "QtBenchmarkMain.h"

#include <QImage>
#include <QPainter>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

using namespace tovrel;
namespace fs = std::filesystem;

namespace {

// Writes one large JPEG to disk and times the studio pipeline on it, first along the whole path
// from file to draft, then along the shorter paths that an adjustment repeats. The JPEG and the
// opened state are function statics, so the first benchmark to ask pays for them before its timed
// loop and later ones share the result. CPU time and peak memory are process-wide figures sampled
// around each full opening. The process id in the folder name keeps benchmark processes running
// side by side from writing the same file.
const fs::path& photoFile() {
    static const fs::path path = [] {
        const fs::path folder = fs::temp_directory_path() / ("tovrel-studio-bench-" + std::to_string(::getpid()));
        fs::create_directories(folder);
        QImage picture(QString::fromStdString(std::string(TOVREL_SOURCE_DIR) + "/tests/data/studio/onestandsout.jpg"));
        // Ignoring the aspect ratio makes the result exactly 4032 × 3024, about 12.2 million
        // pixels, whatever the shape of the source. RGB32 carries no alpha, which JPEG could not
        // store anyway.
        picture = picture.scaled(4032, 3024, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                      .convertToFormat(QImage::Format_RGB32);
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        DrawingContext context{painter};
        CharmRenderer::draw(*BuiltInCharms::charm(CharmKind::daruma), context, {2016, 1600}, 850, 1);
        // Painting has to be finished before the picture is saved below.
        painter.end();
        const fs::path file = folder / "phone.jpg";
        picture.save(QString::fromStdString(file.string()), "JPEG", 90);
        return file;
    }();
    return path;
}

double cpuSeconds() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    // Adds user and system time over all threads of the process. For example, 3 s + 1 s and 250000
    // µs + 500000 µs give 4.75.
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Writing 5 lowers the kernel's high-water mark to the memory resident now, not to zero, so later
// peaks include what the process already holds. The temporary stream closes at the end of the
// statement, which flushes the write before the measured work begins.
void resetPeakMemory() { std::ofstream("/proc/self/clear_refs") << "5"; }

double peakMegabytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024;
    return 0;
}

// From the file to the draft shown after an open.
void openToDraft(benchmark::State& state) {
    const fs::path& file = photoFile();
    OpenCVSubjectDetector detector;
    double cpu = 0, peak = 0;
    for (auto _ : state) {
        resetPeakMemory();
        const double before = cpuSeconds();
        const auto loaded = CharmStudioPipeline::load(file);
        const SubjectDetection detection = CharmStudioPipeline::detectSubjects(loaded.image, detector);
        const QImage cutout = CharmStudioPipeline::isolate(loaded.image, detection, SubjectRemoval::automatic());
        benchmark::DoNotOptimize(CharmStudioPipeline::buildDraft(cutout, StudioAdjustments()));
        // Taken before the status file is parsed, so that parsing counts towards the wall time but
        // not towards cpu_s.
        cpu += cpuSeconds() - before;
        peak = std::max(peak, peakMegabytes());
    }
    // The CPU sum is divided by the iteration count, so 10 s over 5 iterations reads 2, while the
    // peak is the highest of any iteration.
    state.counters["cpu_s"] = benchmark::Counter(cpu, benchmark::Counter::kAvgIterations);
    state.counters["peak_MB"] = peak;
}
BENCHMARK(openToDraft)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// What stays in memory once a picture is open: a fill change starts from the cut-out, a removal
// change from the loaded picture and its detection.
struct Opened {
    CharmImageProcessor::LoadedPicture loaded;
    SubjectDetection detection;
    QImage cutout;
};

const Opened& opened() {
    static const Opened value = [] {
        OpenCVSubjectDetector detector;
        // Detection and cut-out start empty because each needs the result of the step before it.
        Opened o{CharmStudioPipeline::load(photoFile()), {}, {}};
        o.detection = CharmStudioPipeline::detectSubjects(o.loaded.image, detector);
        o.cutout = CharmStudioPipeline::isolate(o.loaded.image, o.detection, SubjectRemoval::automatic());
        return o;
    }();
    return value;
}

// Size, weight or fill: the kept cut-out becomes a new draft.
void reprocessFill(benchmark::State& state) {
    // Fetched before the loop, so the decoding and detection done on the first call stay out of
    // the timing.
    const Opened& o = opened();
    StudioAdjustments adjustments;
    adjustments.fill = 0.8;
    for (auto _ : state) benchmark::DoNotOptimize(CharmStudioPipeline::buildDraft(o.cutout, adjustments));
}
BENCHMARK(reprocessFill)->Unit(benchmark::kMillisecond)->UseRealTime();

// Another removal: the picture is cut out again, then drafted.
void reprocessRemoval(benchmark::State& state, SubjectRemoval removal) {
    const Opened& o = opened();
    for (auto _ : state) {
        // Reuses the stored detection, so changing the removal never pays for detecting the
        // subjects again.
        const QImage cutout = CharmStudioPipeline::isolate(o.loaded.image, o.detection, removal);
        benchmark::DoNotOptimize(CharmStudioPipeline::buildDraft(cutout, StudioAdjustments()));
    }
}
BENCHMARK_CAPTURE(reprocessRemoval, flatBackground40, SubjectRemoval::flatBackground(40))
    ->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(reprocessRemoval, detectedSubject, SubjectRemoval::detectedSubject())
    ->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(reprocessRemoval, keepOriginal, SubjectRemoval::keepOriginal())
    ->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    tovrel::ResourceFolder::setShared(std::make_shared<tovrel::ExecutableResourceFolder>());
    return runQtBenchmarks(argc, argv);
}
