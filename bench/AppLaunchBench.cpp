// What a user waits for when starting the program: from exec to the rope's first frame on
// screen, and from a second start's exec to its exit (it only tells the first to reopen); and
// when ending it: from SIGTERM to the exit of a program whose Library has been shown. Runs the
// real program on the desktop harness; started without one, it runs itself under it.
#include <benchmark/benchmark.h>

#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

std::filesystem::path program() {
    // build/bench/bench_AppLaunchBench -> build/bin/tovrel
    return std::filesystem::canonical("/proc/self/exe").parent_path().parent_path() / "bin" / "tovrel";
}

pid_t spawn(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    return pid;
}

int finish(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

// CPU seconds the process has used so far, all its threads.
double cpuSeconds(pid_t pid) {
    std::FILE* file = std::fopen(("/proc/" + std::to_string(pid) + "/stat").c_str(), "r");
    if (!file) return 0;
    char text[1024] = {};
    const std::size_t length = std::fread(text, 1, sizeof text - 1, file);
    std::fclose(file);
    const char* after = std::strrchr(text, ')'); // the command name may hold spaces
    if (!after || length == 0) return 0;
    unsigned long user = 0, system = 0;
    // Fields after the name: state is the 3rd; utime and stime the 14th and 15th.
    if (std::sscanf(after + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &user, &system) != 2) return 0;
    return double(user + system) / double(sysconf(_SC_CLK_TCK));
}

template <class T> std::unique_ptr<T, decltype(&std::free)> owned(T* value) {
    return {value, &std::free};
}

class Display {
public:
    Display() : connection_(xcb_connect(nullptr, nullptr)) {
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        clientList_ = atom("_NET_CLIENT_LIST");
        pid_ = atom("_NET_WM_PID");
        damageEvent_ = xcb_get_extension_data(connection_, &xcb_damage_id)->first_event;
        owned(xcb_damage_query_version_reply(connection_, xcb_damage_query_version(connection_, 1, 1), nullptr));
    }
    ~Display() { xcb_disconnect(connection_); }

    // The first managed window of `process`, if one is listed yet.
    std::optional<xcb_window_t> windowOf(pid_t process) {
        const std::vector<xcb_window_t> all = windowsOf(process);
        if (all.empty()) return std::nullopt;
        return all.front();
    }

    // Every managed window of `process`, in the window manager's order.
    std::vector<xcb_window_t> windowsOf(pid_t process) {
        std::vector<xcb_window_t> found;
        auto list = owned(xcb_get_property_reply(
            connection_, xcb_get_property(connection_, 0, root_, clientList_, XCB_ATOM_WINDOW, 0, 1024), nullptr));
        if (!list) return found;
        const auto* windows = static_cast<const xcb_window_t*>(xcb_get_property_value(list.get()));
        const int count = xcb_get_property_value_length(list.get()) / 4;
        for (int i = 0; i < count; ++i) {
            auto owner = owned(xcb_get_property_reply(
                connection_, xcb_get_property(connection_, 0, windows[i], pid_, XCB_ATOM_CARDINAL, 0, 1), nullptr));
            if (owner && xcb_get_property_value_length(owner.get()) == 4 &&
                *static_cast<const std::uint32_t*>(xcb_get_property_value(owner.get())) == std::uint32_t(process))
                found.push_back(windows[i]);
        }
        return found;
    }

    // Blocks until `window` reports drawn contents.
    void waitForDrawing(xcb_window_t window) {
        const xcb_damage_damage_t damage = xcb_generate_id(connection_);
        xcb_damage_create(connection_, damage, window, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
        xcb_flush(connection_);
        while (xcb_generic_event_t* event = xcb_wait_for_event(connection_)) {
            const bool drawn = (event->response_type & 0x7f) == damageEvent_ + XCB_DAMAGE_NOTIFY;
            std::free(event);
            if (drawn) break;
        }
        xcb_damage_destroy(connection_, damage);
        xcb_flush(connection_);
    }

private:
    xcb_atom_t atom(const char* name) {
        auto reply = owned(xcb_intern_atom_reply(
            connection_, xcb_intern_atom(connection_, 0, std::uint16_t(std::strlen(name)), name), nullptr));
        return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    }

    xcb_connection_t* connection_;
    xcb_window_t root_;
    xcb_atom_t clientList_, pid_;
    std::uint8_t damageEvent_;
};

void ExecToFirstFrame(benchmark::State& state) {
    Display display;
    const std::string tovrel = program();
    double cpu = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        const pid_t pid = spawn({tovrel, "--login-item"});
        std::optional<xcb_window_t> window;
        while (!(window = display.windowOf(pid))) usleep(500);
        display.waitForDrawing(*window);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        cpu += cpuSeconds(pid);
        kill(pid, SIGTERM);
        finish(pid);
    }
    // The program's own CPU up to its first frame (the column above is this program's).
    state.counters["program_cpu_ms"] = benchmark::Counter(cpu * 1000 / double(state.iterations()));
}
BENCHMARK(ExecToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void SecondLaunchToExit(benchmark::State& state) {
    Display display;
    const std::string tovrel = program();
    const pid_t first = spawn({tovrel, "--login-item"});
    while (!display.windowOf(first)) usleep(1000);
    double cpu = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        const pid_t second = spawn({tovrel});
        int status = 0;
        rusage usage{};
        while (wait4(second, &status, 0, &usage) < 0 && errno == EINTR) {
        }
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        cpu += double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
               double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) state.SkipWithError("the second start failed");
    }
    state.counters["program_cpu_ms"] = benchmark::Counter(cpu * 1000 / double(state.iterations()));
    kill(first, SIGTERM);
    finish(first);
}
BENCHMARK(SecondLaunchToExit)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

// SIGTERM to exit, once the Library has been shown (its thumbnails loading or loaded): the
// shutdown in order, the process's own teardown and all its threads.
void TermToExitAfterLibrary(benchmark::State& state) {
    Display display;
    const std::string tovrel = program();
    for (auto _ : state) {
        state.PauseTiming();
        const pid_t pid = spawn({tovrel, "--login-item"});
        while (!display.windowOf(pid)) usleep(1000);
        finish(spawn({tovrel})); // a second start opens the Customize window on the Library
        std::vector<xcb_window_t> windows;
        while ((windows = display.windowsOf(pid)).size() < 2) usleep(1000);
        display.waitForDrawing(windows.back());
        usleep(300'000); // the grid's first thumbnails are on their way
        state.ResumeTiming();
        const Clock::time_point start = Clock::now();
        kill(pid, SIGTERM);
        const int status = finish(pid);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) state.SkipWithError("SIGTERM did not end it cleanly");
    }
}
BENCHMARK(TermToExitAfterLibrary)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char** argv) {
    if (!std::getenv("TOVREL_DESKTOP_WORK")) {
        // Not on the harness yet: run this program again under it.
        const std::string harness = std::string(TOVREL_SOURCE_DIR) + "/tests/desktop/run-desktop";
        std::vector<std::string> arguments{harness, "--no-tray"};
        arguments.push_back(std::filesystem::canonical("/proc/self/exe").string());
        for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
        const pid_t pid = spawn(arguments);
        if (pid < 0) return 1;
        const int status = finish(pid);
        return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
