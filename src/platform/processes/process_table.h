#pragma once

// The system's process list, without Qt so that the Windows version builds
// and is tested on its own.

#include <string>
#include <vector>

namespace processes {

// Ids of the processes whose executable name equals exeName exactly
// (case-sensitive, whole name).
std::vector<long long> idsNamed(const std::string& exeName);

inline bool isRunning(const std::string& exeName) {
    return !idsNamed(exeName).empty();
}

// Below-normal priority for one process (Windows: the below-normal class;
// elsewhere a nice value of 10, given also to the processes it has started so
// far, since those keep the priority they started with). False when the
// system refused it for the process itself.
bool lowerPriority(long long processId);

} // namespace processes
