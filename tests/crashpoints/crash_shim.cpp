// Loaded with LD_PRELOAD into a scenario of the crash-point test: kills the
// process (SIGKILL, as a power cut or the task manager would end it) just
// before the Nth call that changes a name on disk under a folder: rename,
// unlink, rmdir, link, symlink, mkdir, and each open that may create a file.
//   QUILLMERE_CRASH_UNDER  the folder (absolute) whose changes are counted
//   QUILLMERE_CRASH_AT     N; 0 or unset counts without killing
//   QUILLMERE_CRASH_COUNT  a file the count is written to at each step
#include <dlfcn.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

extern "C" {

// Count of calls made so far in this process that change a name under the watched folder. step
// adds one before the real call runs, so step N is killed before it happens.
static long counted = 0;

// The absolute form of path as seen from dirfd, without resolving links:
// enough to tell whether it lies under the watched folder.
static void absoluteOf(int dirfd, const char* path, char* out, size_t size) {
    // An absolute path is used as given, and dirfd is ignored.
    if (path[0] == '/') {
        snprintf(out, size, "%s", path);
        return;
    }
    char base[PATH_MAX] = "";
    if (dirfd == AT_FDCWD) {
        if (!getcwd(base, sizeof base))
            base[0] = 0;
    } else {
        // The folder of a directory descriptor is read from its /proc/self/fd link. readlink does
        // not end its result with a zero, hence the explicit terminator, and a failed read leaves
        // the base empty.
        char link[64];
        snprintf(link, sizeof link, "/proc/self/fd/%d", dirfd);
        ssize_t length = readlink(link, base, sizeof base - 1);
        base[length > 0 ? length : 0] = 0;
    }
    snprintf(out, size, "%s/%s", base, path);
}

// Called by each wrapper before the real call. It counts the call if the path lies under the
// watched folder, records the count and kills the process when the count reaches the chosen step.
// The environment is read on every call, so it may be set at any time before the scenario runs.
static void step(int dirfd, const char* path) {
    const char* under = getenv("QUILLMERE_CRASH_UNDER");
    if (!under || !*under || !path)
        return;
    char absolute[PATH_MAX * 2];
    absoluteOf(dirfd, path, absolute, sizeof absolute);
    size_t length = strlen(under);
    // The folder name must end at a path boundary. With /tmp/a watched, /tmp/a and /tmp/a/x count,
    // but /tmp/ab does not.
    if (strncmp(absolute, under, length) != 0 || (absolute[length] != '/' && absolute[length] != 0))
        return;
    ++counted;
    const char* countFile = getenv("QUILLMERE_CRASH_COUNT");
    if (countFile && *countFile) {
        // Written with the raw call, never counted itself.
        auto realOpen = reinterpret_cast<int (*)(const char*, int, ...)>(dlsym(RTLD_NEXT, "open"));
        // O_TRUNC clears the previous number, so after a kill the file holds exactly the step
        // reached. With no kill it holds the total the scenario performed.
        int fd = realOpen(countFile, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd >= 0) {
            char text[32];
            int n = snprintf(text, sizeof text, "%ld\n", counted);
            if (write(fd, text, (size_t)n) < 0) {
            }
            close(fd);
        }
    }
    const char* at = getenv("QUILLMERE_CRASH_AT");
    // counted is at least 1 here, so an AT of 0, or text that atol reads as 0, never matches.
    if (at && atol(at) == counted)
        kill(getpid(), SIGKILL);
}

// Declares a function-local static pointer to the next definition of name, looked up on the
// wrapper's first call. RTLD_NEXT skips this library, so the pointer reaches the libc function
// rather than the wrapper itself.
#define REAL(name, type)                                                                           \
    static const auto real_##name = reinterpret_cast<type>(dlsym(RTLD_NEXT, #name))

int rename(const char* from, const char* to) {
    REAL(rename, int (*)(const char*, const char*));
    // Only the source name is checked, so a rename counts when its source lies under the watched
    // folder.
    step(AT_FDCWD, from);
    return real_rename(from, to);
}
int renameat(int fromDir, const char* from, int toDir, const char* to) {
    REAL(renameat, int (*)(int, const char*, int, const char*));
    step(fromDir, from);
    return real_renameat(fromDir, from, toDir, to);
}
int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned flags) {
    REAL(renameat2, int (*)(int, const char*, int, const char*, unsigned));
    step(fromDir, from);
    return real_renameat2(fromDir, from, toDir, to, flags);
}
int unlink(const char* path) {
    REAL(unlink, int (*)(const char*));
    step(AT_FDCWD, path);
    return real_unlink(path);
}
int unlinkat(int dir, const char* path, int flags) {
    REAL(unlinkat, int (*)(int, const char*, int));
    step(dir, path);
    return real_unlinkat(dir, path, flags);
}
int rmdir(const char* path) {
    REAL(rmdir, int (*)(const char*));
    step(AT_FDCWD, path);
    return real_rmdir(path);
}
int remove(const char* path) {
    REAL(remove, int (*)(const char*));
    step(AT_FDCWD, path);
    return real_remove(path);
}
int link(const char* from, const char* to) {
    REAL(link, int (*)(const char*, const char*));
    // link and symlink check the new name, since that is the name they create.
    step(AT_FDCWD, to);
    return real_link(from, to);
}
int linkat(int fromDir, const char* from, int toDir, const char* to, int flags) {
    REAL(linkat, int (*)(int, const char*, int, const char*, int));
    step(toDir, to);
    return real_linkat(fromDir, from, toDir, to, flags);
}
int symlink(const char* target, const char* path) {
    REAL(symlink, int (*)(const char*, const char*));
    step(AT_FDCWD, path);
    return real_symlink(target, path);
}
int symlinkat(const char* target, int dir, const char* path) {
    REAL(symlinkat, int (*)(const char*, int, const char*));
    step(dir, path);
    return real_symlinkat(target, dir, path);
}
int mkdir(const char* path, mode_t mode) {
    REAL(mkdir, int (*)(const char*, mode_t));
    step(AT_FDCWD, path);
    return real_mkdir(path, mode);
}
int mkdirat(int dir, const char* path, mode_t mode) {
    REAL(mkdirat, int (*)(int, const char*, mode_t));
    step(dir, path);
    return real_mkdirat(dir, path, mode);
}

// The variadic mode argument exists only when the call may create a file, through O_CREAT or
// O_TMPFILE, so it is read only then. O_TMPFILE is compared as a whole because its value includes
// the O_DIRECTORY bit.
static mode_t modeOf(int flags, va_list arguments) {
    return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? (mode_t)va_arg(arguments, int)
                                                                 : 0;
}

// Only opens with O_CREAT count. An O_TMPFILE open creates no name and is not counted, though its
// mode is still passed on. The mode is forwarded in every case, as 0 when the caller gave none.
#define OPEN_LIKE(name)                                                                            \
    int name(const char* path, int flags, ...) {                                                   \
        REAL(name, int (*)(const char*, int, ...));                                                \
        va_list arguments;                                                                         \
        va_start(arguments, flags);                                                                \
        mode_t mode = modeOf(flags, arguments);                                                    \
        va_end(arguments);                                                                         \
        if (flags & O_CREAT)                                                                       \
            step(AT_FDCWD, path);                                                                  \
        return real_##name(path, flags, mode);                                                     \
    }
// open64 is wrapped too, because large-file builds call it under that name.
OPEN_LIKE(open)
OPEN_LIKE(open64)

#define OPENAT_LIKE(name)                                                                          \
    int name(int dir, const char* path, int flags, ...) {                                          \
        REAL(name, int (*)(int, const char*, int, ...));                                           \
        va_list arguments;                                                                         \
        va_start(arguments, flags);                                                                \
        mode_t mode = modeOf(flags, arguments);                                                    \
        va_end(arguments);                                                                         \
        if (flags & O_CREAT)                                                                       \
            step(dir, path);                                                                       \
        return real_##name(dir, path, flags, mode);                                                \
    }
OPENAT_LIKE(openat)
OPENAT_LIKE(openat64)

int creat(const char* path, mode_t mode) {
    // creat always creates or truncates its file, so every call to it is checked.
    REAL(creat, int (*)(const char*, mode_t));
    step(AT_FDCWD, path);
    return real_creat(path, mode);
}
int creat64(const char* path, mode_t mode) {
    REAL(creat64, int (*)(const char*, mode_t));
    step(AT_FDCWD, path);
    return real_creat64(path, mode);
}

// Any mode containing w, a or + is checked, including r+, which never creates a file. A plain read
// mode is not checked.
#define FOPEN_LIKE(name)                                                                           \
    FILE* name(const char* path, const char* mode) {                                               \
        REAL(name, FILE* (*)(const char*, const char*));                                           \
        if (strpbrk(mode, "wa+"))                                                                  \
            step(AT_FDCWD, path);                                                                  \
        return real_##name(path, mode);                                                            \
    }
FOPEN_LIKE(fopen)
FOPEN_LIKE(fopen64)

} // extern "C"
