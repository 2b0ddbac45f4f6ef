#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace bench {

// Runs every benchmark, then prints each measured/floor ratio of real time, so that the
// comparison comes from one run on one machine.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.run_type == Run::RT_Iteration)
                times_[r.benchmark_name()] = r.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void printRatio(const std::string& measured, const std::string& floor, double goal) const {
        const auto m = times_.find(measured), f = times_.find(floor);
        if (m == times_.end() || f == times_.end())
            return;
        const double ratio = m->second / f->second;
        std::printf("%-34s / %-30s = %.2f (goal <= %.2f)%s\n", measured.c_str(), floor.c_str(),
                    ratio, goal, ratio <= goal ? "" : "  ABOVE GOAL");
    }

private:
    std::map<std::string, double> times_;
};

struct Ratio {
    std::string measured, floor;
    double goal;
};

inline int runWithRatios(int argc, char** argv, const std::vector<Ratio>& ratios) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    for (const Ratio& r : ratios)
        reporter.printRatio(r.measured, r.floor, r.goal);
    benchmark::Shutdown();
    return 0;
}

}  // namespace bench
