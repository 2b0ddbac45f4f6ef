// Start-up to the first painted window, each run a fresh process: the launcher "Вепрон" (which
// also builds the whole editor, hidden) against a bare Qt window with one button. The launcher
// should start within 1.3 times the bare window's time. Runs offscreen unless the caller chose
// another platform.

#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr int kRuns = 40;

// Answers the exit status of the finished program, or -1 when it did not end normally.
int runProgram(const char* path) {
    char* argv[] = {const_cast<char*>(path), nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, path, nullptr, nullptr, argv, environ) != 0)
        return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

void timeStarts(benchmark::State& state, const char* path) {
    // One untimed run first, so that every timed run finds the libraries in the page cache.
    if (runProgram(path) != 0) {
        state.SkipWithError("the program did not start and end cleanly");
        return;
    }
    for (auto _ : state)
        if (runProgram(path) != 0) {
            state.SkipWithError("the program did not start and end cleanly");
            break;
        }
}

void BM_StartBareWindow(benchmark::State& state) {
    timeStarts(state, VEPRON_START_BARE);
}
BENCHMARK(BM_StartBareWindow)->Iterations(kRuns)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_StartLauncher(benchmark::State& state) {
    timeStarts(state, VEPRON_START_LAUNCHER);
}
BENCHMARK(BM_StartLauncher)->Iterations(kRuns)->UseRealTime()->Unit(benchmark::kMillisecond);

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration && !r.error_occurred)
                realTime_[r.benchmark_name().substr(0, r.benchmark_name().find('/'))] =
                    r.GetAdjustedRealTime();
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        const auto launcher = realTime_.find("BM_StartLauncher");
        const auto bare = realTime_.find("BM_StartBareWindow");
        if (launcher == realTime_.end() || bare == realTime_.end() || bare->second <= 0)
            return;
        const double ratio = launcher->second / bare->second;
        std::printf(
            "start to first paint: launcher %.1f ms, bare window %.1f ms, ratio %.2f "
            "(goal 1.30: %s)\n",
            launcher->second, bare->second, ratio, ratio <= 1.3 ? "met" : "missed");
    }

private:
    std::map<std::string, double> realTime_;
};

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
