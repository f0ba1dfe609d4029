/*
 * The UTF-8 guard does nothing here; entry names come from libarchive's wide form, or are empty
 * when it has none.
 */
#include "modinstall/archive_opening.h"

#include <archive.h>
#include <archive_entry.h>

namespace modinstall::detail {

Utf8Names::Utf8Names() = default;
Utf8Names::~Utf8Names() = default;

QString entryPath(archive_entry* entry) {
    const wchar_t* wide = archive_entry_pathname_w(entry);
    return wide ? QString::fromWCharArray(wide) : QString();
}

} // namespace modinstall::detail
