// How long the game takes from its launch to the first frame on the screen: the built program is
// started afresh for every iteration and reports the time itself ("window: first frame shown ...
// after launch" in its trace), counted from when the system started the process, so loading its
// libraries counts too. The normal start (Splash) and the battle's set-up screen (Game). Needs a
// display: run under xvfb-run; without one the benchmarks report an error.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr const char* kShown = "first frame shown ";

// Runs the game once on the scene; the seconds it reports, or a negative number.
double launchOnce(const std::string& scene, const std::string& trace) {
    std::vector<std::string> args = {SIEGELINE_GAME_PROGRAM, "--prefs", "",        "--scene", scene,
                                     "--max-seconds",        "0.1",     "--trace", trace};
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    // Its one line about a missing sound device would only clutter the table.
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &quiet, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&quiet);
    if (spawned != 0)
        return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    std::ifstream in(trace);
    std::string line;
    while (std::getline(in, line)) {
        const auto at = line.find(kShown);
        if (at != std::string::npos)
            return std::stod(line.substr(at + std::string(kShown).size()));
    }
    return -1;
}

void StartUp(benchmark::State& state, const char* scene) {
    const std::string trace = (std::filesystem::temp_directory_path() /
                               ("sl-startup-" + std::to_string(::getpid()) + ".jsonl"))
                                  .string();
    double total = 0;
    for (auto _ : state) {
        const double seconds = launchOnce(scene, trace);
        if (seconds < 0) {
            state.SkipWithError("the game did not show a frame (no display? run under xvfb-run)");
            break;
        }
        total += seconds;
        state.SetIterationTime(seconds);
    }
    std::filesystem::remove(trace);
    state.counters["seconds"] = benchmark::Counter(total, benchmark::Counter::kAvgIterations);
}

BENCHMARK_CAPTURE(StartUp, Splash, "Splash")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK_CAPTURE(StartUp, Game, "Game")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
