/*
 * Fills EntryFacts from a single lstat, so a link describes itself; a failed call returns the
 * all-false default.
 */
#include "platform/files/entry_facts.h"

#include <sys/stat.h>

namespace files::native {

EntryFacts entryFacts(const std::filesystem::path& entry) {
    struct stat info {};
    if (::lstat(entry.c_str(), &info) != 0)
        return {};
    EntryFacts facts;
    facts.exists = true;
    facts.link = S_ISLNK(info.st_mode);
    facts.folder = S_ISDIR(info.st_mode);
    facts.file = S_ISREG(info.st_mode);
    facts.size = std::uintmax_t(info.st_size);
    // Seconds and nanoseconds folded into one count, e.g. 2 s 5 ns gives 2000000005.
    facts.modified = std::int64_t(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec;
    return facts;
}

} // namespace files::native
