#pragma once

#include <benchmark/benchmark.h>
#include <map>
#include <string>
#include <vector>

// Google Benchmark's console output, then one line per comparison: our
// figure, the reference measured in the same run and their ratio.
struct Comparison {
    std::string title;
    std::string ours; // benchmark names
    std::string reference;
    std::string counter; // empty: real time per iteration
};

class RatioReporter : public benchmark::ConsoleReporter {
public:
    explicit RatioReporter(std::vector<Comparison> comparisons);

    void ReportRuns(const std::vector<Run>& runs) override;
    void Finalize() override;

private:
    struct Figure {
        double value = 0;
        std::string error; // why the run failed
    };
    std::string describe(const Figure& figure, const std::string& counter) const;

    std::vector<Comparison> m_comparisons;
    std::map<std::string, std::map<std::string, Figure>> m_figures; // name, measure
};

// Every comparison the benchmark files register.
std::vector<Comparison>& registeredComparisons();
bool registerComparison(Comparison comparison);
