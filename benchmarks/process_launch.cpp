/*
 * Starts programs by posix_spawn, without a shell, each leading a new process group, with an
 * environment built from ours, and reads memory figures from /proc. run waits for a started
 * child's exit status. endGroup kills the group and reaps its leader. groupProportionalKiB finds
 * the group's members by reading each /proc/<pid>/stat for the group id, then sums their Pss.
 */
#include "process_launch.h"

#include <cerrno>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace launch {
namespace {

std::string nameOf(const std::string& assignment) {
    return assignment.substr(0, assignment.find('='));
}

// Keeps each inherited assignment whose name is neither removed nor set again, then appends the
// added ones: with PATH=/a inherited and PATH=/b added, only PATH=/b remains, at the end.
std::vector<std::string> environmentFor(const Options& options) {
    std::vector<std::string> result;
    for (char** entry = environ; *entry; ++entry) {
        const std::string assignment = *entry;
        bool dropped = false;
        for (const std::string& name : options.removedEnvironment)
            dropped = dropped || nameOf(assignment) == name;
        for (const std::string& added : options.environment)
            dropped = dropped || nameOf(assignment) == nameOf(added);
        if (!dropped)
            result.push_back(assignment);
    }
    result.insert(result.end(), options.environment.begin(), options.environment.end());
    return result;
}

// The pointers aim into the strings' buffers, so strings must outlive them and stay unchanged; the
// trailing null ends the list.
std::vector<char*> pointersTo(std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    for (std::string& text : strings)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

// A field of /proc/<pid>/status, in kB.
long statusField(pid_t pid, const std::string& field) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    // stol skips the blanks after the colon and stops at the unit, so "VmRSS:    1234 kB" gives
    // 1234.
    for (std::string line; std::getline(status, line);)
        if (line.rfind(field + ":", 0) == 0)
            return std::stol(line.substr(field.size() + 1));
    return 0;
}

pid_t processGroupOf(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The command name may hold blanks; the fields after it do not.
    const std::size_t close = text.rfind(')');
    if (close == std::string::npos)
        return -1;
    // Skips ")" and the blank after it; state, parent and group id follow in that order.
    std::istringstream fields(text.substr(close + 2));
    char state;
    pid_t parent, group;
    fields >> state >> parent >> group;
    return fields ? group : -1;
}

} // namespace

pid_t start(const std::string& program, const Options& options) {
    std::vector<std::string> argumentStrings{program};
    argumentStrings.insert(argumentStrings.end(), options.arguments.begin(),
                           options.arguments.end());
    std::vector<std::string> environmentStrings = environmentFor(options);
    const std::vector<char*> arguments = pointersTo(argumentStrings);
    const std::vector<char*> environment = pointersTo(environmentStrings);

    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    // Group 0 makes the child's pid its group id, so the returned pid is what endGroup kills.
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    if (options.quiet) {
        posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&files, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    }
    pid_t pid = -1;
    const int error = posix_spawn(&pid, program.c_str(), &files, &attributes, arguments.data(),
                                  environment.data());
    posix_spawn_file_actions_destroy(&files);
    posix_spawnattr_destroy(&attributes);
    return error == 0 ? pid : -1;
}

int run(const std::string& program, const Options& options) {
    const pid_t pid = start(program, options);
    if (pid < 0)
        return -1;
    int status = 0;
    // A signal that interrupts the wait retries it; other errors, and death by a signal, give -1.
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR)
            return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void endGroup(pid_t leader) {
    if (leader <= 0)
        return;
    // The negative pid signals the whole group; only the leader, being our child, can be reaped
    // here.
    kill(-leader, SIGKILL);
    int status = 0;
    while (waitpid(leader, &status, 0) < 0 && errno == EINTR) {
    }
}

long residentKiB(pid_t pid) {
    return statusField(pid, "VmRSS");
}

long groupProportionalKiB(pid_t leader) {
    long total = 0;
    DIR* proc = opendir("/proc");
    if (!proc)
        return 0;
    while (const dirent* entry = readdir(proc)) {
        char* end = nullptr;
        const long pid = std::strtol(entry->d_name, &end, 10);
        // Only names that are wholly a positive number are processes: for "self", strtol leaves
        // end at 's', so it is skipped.
        if (*end != '\0' || pid <= 0 || processGroupOf(pid_t(pid)) != leader)
            continue;
        // Pss splits each shared page among its sharers, so summing it over the group counts the
        // page once.
        std::ifstream rollup("/proc/" + std::to_string(pid) + "/smaps_rollup");
        for (std::string line; std::getline(rollup, line);)
            if (line.rfind("Pss:", 0) == 0)
                total += std::stol(line.substr(4));
    }
    closedir(proc);
    return total;
}

} // namespace launch
