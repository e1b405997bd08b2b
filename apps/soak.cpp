// Plays formation battles one after another in one process, as the headless runner does with
// --autoplay, and prints the live heap and resident memory every so many battles, so that what a
// long session keeps can be watched. --markdown prints the table and the summary line that
// docs/reliability.md shows, to be pasted there as they are.
//
//   soak [--battles N] [--every K] [--seed S] [--fixed-dt S] [--assets DIR] [--markdown]

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/World.h"
#include "runner/ScenarioRunner.h"
#include "runner/Script.h"
#include "runner/TraceWriter.h"

namespace {

struct Options {
    long battles = 1000;
    long every = 50;
    std::uint32_t seed = 1;
    float fixedDt = 1.0f / 60.0f;
    std::string assets;
    bool markdown = false;
};

template <class T>
bool number(std::string_view text, T& out) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    return error == std::errc() && end == text.data() + text.size();
}

bool parse(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view flag = argv[i];
        if (flag == "--markdown") {
            options.markdown = true;
            continue;
        }
        if (i + 1 >= argc)
            return false;
        const std::string_view value = argv[++i];
        bool ok = false;
        if (flag == "--battles") {
            ok = number(value, options.battles) && options.battles > 0;
        } else if (flag == "--every") {
            ok = number(value, options.every) && options.every > 0;
        } else if (flag == "--seed") {
            ok = number(value, options.seed);
        } else if (flag == "--fixed-dt") {
            ok = number(value, options.fixedDt) && options.fixedDt > 0 && options.fixedDt <= 1;
        } else if (flag == "--assets") {
            options.assets = std::string(value);
            ok = true;
        }
        if (!ok)
            return false;
    }
    return true;
}

// Bytes the program holds on the heap now: small blocks plus those the allocator mapped.
double liveHeapMb() {
    const struct mallinfo2 info = mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

double residentMb() {
    std::ifstream statm("/proc/self/statm");
    long size = 0;
    long resident = 0;
    statm >> size >> resident;
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) /
           (1024.0 * 1024.0);
}

// 1000 as "1,000", as the docs write battle numbers.
std::string grouped(long n) {
    std::string digits = std::to_string(n);
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(static_cast<std::size_t>(at), ",");
    return digits;
}

struct Row {
    long battle;
    double heapMb;
};

// The line under the table: the heap from the second row on (the first is still warming up) to
// the last, and the highest in between.
void printSummary(const std::vector<Row>& rows) {
    if (rows.empty())
        return;
    const Row& from = rows.size() > 1 ? rows[1] : rows[0];
    const Row& to = rows.back();
    double highest = from.heapMb;
    for (std::size_t i = rows.size() > 1 ? 1 : 0; i < rows.size(); ++i)
        highest = std::max(highest, rows[i].heapMb);
    auto percent = [&](double mb) { return 100.0 * (mb - from.heapMb) / from.heapMb; };
    std::printf(
        "\nLive heap from battle %s to %s: %.3f MB at battle %s, %.3f MB at %s (%+.1f %%; the "
        "highest, %.3f MB, is %+.1f %%).\n",
        grouped(from.battle).c_str(), grouped(to.battle).c_str(), from.heapMb,
        grouped(from.battle).c_str(), to.heapMb, grouped(to.battle).c_str(), percent(to.heapMb),
        highest, percent(highest));
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parse(argc, argv, options)) {
        std::cerr << "usage: soak [--battles N] [--every K] [--seed S] [--fixed-dt S] "
                     "[--assets DIR] [--markdown]\n";
        return 2;
    }
    sl::RunnerOptions run;
    run.headless = true;
    run.scene = "Game";
    run.seed = options.seed;
    run.fixedDt = options.fixedDt;
    run.prefsPath = "";  // in memory: a soak never touches the player's file
    run.autoplay = true;
    run.assetsDir = options.assets;

    std::ofstream discard;  // never opened: the trace is formatted, as in a run, and dropped
    sl::TraceWriter trace(discard);
    sl::ScenarioRunner runner(run, trace, std::cerr);
    long loads = 0;
    const auto began = std::chrono::steady_clock::now();
    std::vector<Row> rows;
    // Made room for up front, so that the rows' own growth never shows in the heap they read.
    rows.reserve(static_cast<std::size_t>(options.battles / options.every + 1));
    if (options.markdown)
        std::printf(
            "| battle | level | game seconds | live heap MB | resident MB |\n"
            "| ---: | ---: | ---: | ---: | ---: |\n");
    else
        std::printf("%8s %6s %12s %14s %14s %10s\n", "battle", "level", "game s", "live heap MB",
                    "resident MB", "wall s");
    runner.world().addSceneListener([&](const std::string& scene) {
        if (scene != "Game")
            return;
        // Each load after the first ends a battle: the scene reloads for the next one.
        const long battles = loads++;
        if (battles > 0 && (battles % options.every == 0 || battles == options.battles)) {
            const double wall =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
            const double heap = liveHeapMb();
            rows.push_back({battles, heap});
            const int level = runner.world().prefs().getInt("LEVEL");
            const double gameSeconds = runner.world().time().unscaledTime;
            if (options.markdown)
                std::printf("| %ld | %d | %.0f | %.3f | %.1f |\n", battles, level, gameSeconds,
                            heap, residentMb());
            else
                std::printf("%8ld %6d %12.0f %14.3f %14.1f %10.1f\n", battles, level, gameSeconds,
                            heap, residentMb(), wall);
            std::fflush(stdout);
        }
        if (battles >= options.battles)
            runner.world().quit();
    });
    const int status = runner.run(sl::Script());
    if (loads - 1 < options.battles) {
        std::cerr << "soak: the game stopped after " << (loads > 0 ? loads - 1 : 0) << " battles\n";
        return status == 0 ? 1 : status;
    }
    if (options.markdown)
        printSummary(rows);
    return 0;
}
