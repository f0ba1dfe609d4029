#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

// Starting the programs the benchmarks measure: executable path and argument
// list, no shell, in a process group of their own so that a program and every
// process it started (Qt WebEngine's) can be ended together.
namespace launch {

struct Options {
    std::vector<std::string> arguments;
    std::vector<std::string> environment; // added to, or replacing, ours
    std::vector<std::string> removedEnvironment;
    bool quiet = true; // output to /dev/null
};

// The new process' id, or -1.
pid_t start(const std::string& program, const Options& options);
// Runs the program to its end; its exit status, or -1.
int run(const std::string& program, const Options& options);
// Ends the process group the program leads, and waits for its leader.
void endGroup(pid_t leader);

// VmRSS of the process, in KiB; 0 when it cannot be read.
long residentKiB(pid_t pid);
// The proportional set sizes of every process of the group summed, in KiB:
// shared pages counted once across the group.
long groupProportionalKiB(pid_t leader);

} // namespace launch
