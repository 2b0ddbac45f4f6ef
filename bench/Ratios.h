#pragma once

// The one way the benchmarks compare two sides: both run in the same process, alternating
// (A B A B ...), after one untimed run of each; the ratio is the median of the per-pair ratios,
// so that a slow moment of the shared machine lands on both sides of one pair instead of on a
// whole series of one side.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace bench {

// One run of a side; answers the seconds it measured (a side may leave its setup out).
using Timed = std::function<double()>;

// Wraps an action so that its whole run is timed.
inline Timed whole(std::function<void()> action) {
    return [action = std::move(action)] {
        const auto start = std::chrono::steady_clock::now();
        action();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
}

inline double median(std::vector<double> v) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

struct Pairs {
    double a = 0;      // median seconds of side A
    double b = 0;      // median seconds of side B
    double ratio = 0;  // median of A / B over the pairs
    int rounds = 0;
};

// How many pairs a comparison runs: `--rounds=N` on the command line, else the given count.
inline int& roundsOverride() {
    static int rounds = 0;
    return rounds;
}

inline void parseArguments(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--rounds=", 9) == 0)
            roundsOverride() = std::max(1, std::atoi(argv[i] + 9));
}

inline Pairs alternate(const Timed& a, const Timed& b, int rounds) {
    if (roundsOverride() > 0)
        rounds = roundsOverride();
    a();
    b();
    std::vector<double> as, bs, ratios;
    for (int i = 0; i < rounds; ++i) {
        const double ta = a();
        const double tb = b();
        as.push_back(ta);
        bs.push_back(tb);
        if (tb > 0)
            ratios.push_back(ta / tb);
    }
    return {median(as), median(bs), median(ratios), rounds};
}

// A time in the unit that reads best.
inline std::string showTime(double seconds) {
    char text[32];
    if (seconds >= 1e-1)
        std::snprintf(text, sizeof text, "%.0f ms", seconds * 1e3);
    else if (seconds >= 1e-3)
        std::snprintf(text, sizeof text, "%.2f ms", seconds * 1e3);
    else
        std::snprintf(text, sizeof text, "%.1f us", seconds * 1e6);
    return text;
}

// Prints one comparison; a goal of 0 means the ratio is shown for information only.
inline void report(const std::string& what, const std::string& aName, const std::string& bName,
                   const Pairs& p, double goal = 0) {
    std::printf("%-44s %s %s, %s %s: ratio %.2f", what.c_str(), aName.c_str(),
                showTime(p.a).c_str(), bName.c_str(), showTime(p.b).c_str(), p.ratio);
    if (goal > 0)
        std::printf(" (goal <= %.2f: %s)", goal, p.ratio <= goal ? "met" : "MISSED");
    std::printf(" [%d pairs]\n", p.rounds);
    std::fflush(stdout);
}

// Runs and reports in one step.
inline Pairs compare(const std::string& what, const std::string& aName, const Timed& a,
                     const std::string& bName, const Timed& b, int rounds, double goal = 0) {
    const Pairs p = alternate(a, b, rounds);
    report(what, aName, bName, p, goal);
    return p;
}

// Keeps a result alive so that the work producing it is not optimised away.
template <typename T>
inline void keep(const T& value) {
    asm volatile("" : : "r,m"(value) : "memory");
}

}  // namespace bench
