#include "platform/processes/process_table.h"

#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <sys/resource.h>
#include <unistd.h>

namespace processes {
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

constexpr int kBelowNormal = 10;

// Nice values belong to threads on Linux: lower every thread already there;
// threads started later inherit from their creator.
bool lowerThreads(long long processId) {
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

// The parent of each process, from the fourth field of /proc/<pid>/stat (the
// name in the second may hold blanks and parentheses, so it is skipped by its
// last ')').
std::multimap<long long, long long> childrenByParent() {
    std::multimap<long long, long long> children;
    DIR* proc = ::opendir("/proc");
    if (!proc)
        return children;
    while (const dirent* entry = ::readdir(proc)) {
        if (!isNumber(entry->d_name))
            continue;
        std::ifstream statFile(std::string("/proc/") + entry->d_name + "/stat");
        std::string stat;
        std::getline(statFile, stat);
        const auto nameEnd = stat.rfind(')');
        if (nameEnd == std::string::npos)
            continue;
        std::istringstream fields(stat.substr(nameEnd + 1));
        char state = 0;
        long long parent = 0;
        if (fields >> state >> parent)
            children.emplace(parent, std::atoll(entry->d_name));
    }
    ::closedir(proc);
    return children;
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
    const bool lowered = lowerThreads(processId);
    // A start script may have started the game already, which then kept the
    // priority it had: the processes started so far are lowered too.
    const std::multimap<long long, long long> children = childrenByParent();
    std::vector<long long> pending{processId};
    for (std::size_t next = 0; next < pending.size() && pending.size() < 4096; ++next) {
        const auto [first, last] = children.equal_range(pending[next]);
        for (auto child = first; child != last; ++child) {
            lowerThreads(child->second);
            pending.push_back(child->second);
        }
    }
    return lowered;
}

} // namespace processes
