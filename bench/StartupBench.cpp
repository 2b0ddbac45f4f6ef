// Start-up to the first painted window, each run a fresh process: the launcher "Вепрон" (which
// also builds the whole editor, hidden) against a bare Qt window with one button, the two
// started in turn. Runs offscreen unless the caller chose another platform.

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "bench/Ratios.h"

extern char** environ;

namespace {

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

bench::Timed start(const char* path) {
    return bench::whole([path] {
        if (runProgram(path) != 0) {
            std::fprintf(stderr, "%s did not start and end cleanly\n", path);
            std::exit(1);
        }
    });
}

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Qt warns on every start without one; a private folder of our own keeps the output clean.
    char runtime[] = "/tmp/vepron-bench-XXXXXX";
    const bool ownRuntime = !getenv("XDG_RUNTIME_DIR") && mkdtemp(runtime);
    if (ownRuntime)
        setenv("XDG_RUNTIME_DIR", runtime, 1);
    bench::parseArguments(argc, argv);
    // The untimed first run of each finds the libraries in the page cache for every timed one.
    bench::compare("start to first paint", "launcher", start(VEPRON_START_LAUNCHER), "bare window",
                   start(VEPRON_START_BARE), 40, 1.15);
    if (ownRuntime)
        rmdir(runtime);
    return 0;
}
