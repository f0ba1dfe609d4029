/*
 * A guard switches only the calling thread's character-type locale to C.UTF-8 and restores it on
 * destruction; entry names prefer libarchive's UTF-8 form, else local eight-bit decoding.
 */
#include "modinstall/archive_opening.h"

#include <archive.h>
#include <archive_entry.h>
#include <locale.h>

namespace modinstall::detail {

Utf8Names::Utf8Names() {
    locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(0));
    if (!utf8)
        return; // the process's own locale stays; names may then lose characters
    m_locale = utf8;
    m_previous = uselocale(utf8);
}

Utf8Names::~Utf8Names() {
    if (!m_locale)
        return;
    // Restored before freeing, so the thread never runs on a freed locale.
    uselocale(static_cast<locale_t>(m_previous));
    freelocale(static_cast<locale_t>(m_locale));
}

QString entryPath(archive_entry* entry) {
    if (const char* utf8 = archive_entry_pathname_utf8(entry))
        return QString::fromUtf8(utf8);
    const char* raw = archive_entry_pathname(entry);
    return raw ? QString::fromLocal8Bit(raw) : QString();
}

} // namespace modinstall::detail
