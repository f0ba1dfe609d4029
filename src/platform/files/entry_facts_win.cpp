#include "platform/files/entry_facts.h"

#include "platform/files/link_entry.h"

#include <windows.h>

namespace files::native {

// GetFileAttributesExW reads the entry itself, never a link's target: size
// and time of a junction are the junction's.
EntryFacts entryFacts(const std::filesystem::path& entry) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!::GetFileAttributesExW(entry.c_str(), GetFileExInfoStandard, &data))
        return {};
    EntryFacts facts;
    facts.exists = true;
    // Only a reparse point can be a link; asking for its tag costs a second call.
    facts.link = (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 && isLink(entry);
    facts.folder = !facts.link && (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    facts.file =
        !facts.link && !facts.folder && (data.dwFileAttributes & (FILE_ATTRIBUTE_DEVICE)) == 0;
    facts.size = (std::uintmax_t(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    facts.modified = (std::int64_t(data.ftLastWriteTime.dwHighDateTime) << 32) |
                     data.ftLastWriteTime.dwLowDateTime;
    return facts;
}

} // namespace files::native
