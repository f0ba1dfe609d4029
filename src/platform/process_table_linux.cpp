#include "platform/process_table.h"

#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <iterator>
#include <sys/resource.h>
#include <unistd.h>

namespace proctable {
namespace {

std::string lastPart(const std::string& path) {
    const auto cut = path.find_last_of("/\\");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

bool isNumber(const char* name) {
    if (*name == '\0')
        return false;
    for (; *name; ++name)
        if (*name < '0' || *name > '9')
            return false;
    return true;
}

// /proc/<pid>/comm is cut at 15 characters ("asset_unpacker.exe" has 18), so
// the name comes from the executable's link or, for programs started through
// a loader (Wine), from the first word of the command line.
bool hasName(const std::string& procDir, const std::string& exeName) {
    char target[4096];
    const ssize_t length = ::readlink((procDir + "/exe").c_str(), target, sizeof target - 1);
    if (length > 0) {
        std::string exe(target, static_cast<std::size_t>(length));
        constexpr std::string_view deleted = " (deleted)";
        if (exe.size() > deleted.size() && exe.ends_with(deleted))
            exe.resize(exe.size() - deleted.size());
        if (lastPart(exe) == exeName)
            return true;
    }
    std::ifstream cmdline(procDir + "/cmdline", std::ios::binary);
    std::string first;
    std::getline(cmdline, first, '\0');
    return !first.empty() && lastPart(first) == exeName;
}

} // namespace

std::vector<long long> idsNamed(const std::string& exeName) {
    std::vector<long long> ids;
    DIR* proc = ::opendir("/proc");
    if (!proc)
        return ids;
    while (const dirent* entry = ::readdir(proc)) {
        if (!isNumber(entry->d_name))
            continue;
        if (hasName(std::string("/proc/") + entry->d_name, exeName))
            ids.push_back(std::atoll(entry->d_name));
    }
    ::closedir(proc);
    return ids;
}

bool lowerPriority(long long processId) {
    constexpr int kBelowNormal = 10;
    // Nice values belong to threads on Linux: lower every thread already there;
    // threads started later inherit from their creator.
    bool lowered = ::setpriority(PRIO_PROCESS, static_cast<id_t>(processId), kBelowNormal) == 0;
    const std::string taskDir = "/proc/" + std::to_string(processId) + "/task";
    if (DIR* tasks = ::opendir(taskDir.c_str())) {
        while (const dirent* entry = ::readdir(tasks))
            if (isNumber(entry->d_name))
                ::setpriority(PRIO_PROCESS, static_cast<id_t>(std::atoll(entry->d_name)),
                              kBelowNormal);
        ::closedir(tasks);
    }
    return lowered;
}

} // namespace proctable
