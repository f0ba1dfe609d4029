/*
 * Wraps Google Benchmark's console reporter. ReportRuns passes runs on and keeps, per benchmark
 * name, the real time per iteration under the empty key and each counter under its name, or the
 * run's error. Finalize adds one line per comparison after the table. Comparisons gather in a
 * function-local static list, built on first use, so registering from static initializers
 * elsewhere works.
 */
#include "ratio_reporter.h"

#include <cstdio>
#include <unistd.h>

// Colour is used only when standard output is a terminal.
RatioReporter::RatioReporter(std::vector<Comparison> comparisons)
    : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular)
    , m_comparisons(std::move(comparisons)) {}

void RatioReporter::ReportRuns(const std::vector<Run>& runs) {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
        // Aggregates are skipped; a later iteration run of the same name overwrites the earlier
        // figures.
        if (run.run_type != Run::RT_Iteration)
            continue;
        auto& figures = m_figures[run.run_name.function_name];
        if (run.error_occurred) {
            figures[""] = {0, run.error_message};
            continue;
        }
        // Accumulated seconds divided by iterations: 2.5 s over 10 iterations gives 0.25.
        figures[""] = {run.real_accumulated_time / double(run.iterations), {}};
        for (const auto& [name, counter] : run.counters)
            figures[name] = {counter.value, {}};
    }
}

std::string RatioReporter::describe(const Figure& figure, const std::string& counter) const {
    char text[64];
    if (!counter.empty())
        std::snprintf(text, sizeof text, "%.1f MiB", figure.value / 1024.0);
    else if (figure.value >= 1.0)
        std::snprintf(text, sizeof text, "%.2f s", figure.value);
    else if (figure.value >= 1e-3)
        std::snprintf(text, sizeof text, "%.2f ms", figure.value * 1e3);
    else
        std::snprintf(text, sizeof text, "%.1f us", figure.value * 1e6);
    return text;
}

void RatioReporter::Finalize() {
    ConsoleReporter::Finalize();
    std::printf("\n%-60s %12s %12s %8s\n", "ours / reference, measured in this run", "ours",
                "reference", "ratio");
    for (const Comparison& comparison : m_comparisons) {
        const auto ours = m_figures.find(comparison.ours);
        const auto reference = m_figures.find(comparison.reference);
        if (ours == m_figures.end() && reference == m_figures.end())
            continue; // left out by --benchmark_filter
        std::string problem;
        const Figure* figures[2] = {};
        // When both sides fail, the reference's reason is the one printed.
        for (int side = 0; side < 2; ++side) {
            const auto run = side == 0 ? ours : reference;
            if (run == m_figures.end()) {
                problem = "only one side was run";
                continue;
            }
            if (!run->second.at("").error.empty()) {
                problem = run->second.at("").error;
                continue;
            }
            const auto figure = run->second.find(comparison.counter);
            if (figure == run->second.end())
                problem = "no " + comparison.counter;
            else
                figures[side] = &figure->second;
        }
        // With no problem both pointers are set; a reference of zero or below is printed as failed
        // with an empty reason rather than divided by.
        if (!problem.empty() || figures[1]->value <= 0) {
            std::printf("%-60s failed: %s\n", comparison.title.c_str(), problem.c_str());
            continue;
        }
        // For example, 0.30 s against 0.20 s prints a ratio of 1.50.
        std::printf("%-60s %12s %12s %8.2f\n", comparison.title.c_str(),
                    describe(*figures[0], comparison.counter).c_str(),
                    describe(*figures[1], comparison.counter).c_str(),
                    figures[0]->value / figures[1]->value);
    }
    std::fflush(stdout);
}

std::vector<Comparison>& registeredComparisons() {
    static std::vector<Comparison> comparisons;
    return comparisons;
}

bool registerComparison(Comparison comparison) {
    // Returns true so that a namespace-scope constant can be initialized by the call.
    registeredComparisons().push_back(std::move(comparison));
    return true;
}
