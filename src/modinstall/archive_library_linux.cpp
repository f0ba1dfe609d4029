// libarchive, loaded when an archive is first read. The program calls the
// library's functions by their own names; each is defined here as a
// forwarder to the loaded library's function, so the reader's code reads as
// if it were linked. archive.h declares them, so the compiler checks each
// forwarder against the library's own prototype.
#include "modinstall/archive_opening.h"

#include <archive.h>
#include <archive_entry.h>
#include <dlfcn.h>

using namespace Qt::StringLiterals;

namespace {

struct Library {
    void* handle = nullptr;
    QString problem;
};

const Library& library() {
    static const Library loaded = [] {
        Library result;
        // Local: the library's symbols must not stand in for the forwarders.
        result.handle = dlopen(QUILLMERE_LIBARCHIVE_SONAME, RTLD_NOW | RTLD_LOCAL);
        if (!result.handle) {
            const char* why = dlerror();
            result.problem = u"无法读取压缩包：找不到系统的 libarchive 库（%1），请安装它"_s.arg(
                why ? QString::fromLocal8Bit(why) : QStringLiteral(QUILLMERE_LIBARCHIVE_SONAME));
        }
        return result;
    }();
    return loaded;
}

template <typename Function> Function resolve(const char* name) {
    void* symbol = dlsym(library().handle, name);
    if (!symbol)
        qFatal("libarchive has no %s", name); // every one is in libarchive 3.6 and later
    return reinterpret_cast<Function>(symbol);
}

} // namespace

namespace modinstall::detail {

QString prepareArchiveLibrary() {
    return library().problem;
}

} // namespace modinstall::detail

// Only called after prepareArchiveLibrary() has answered that the library is
// there.
#define QUILLMERE_FORWARD(result, name, parameters, arguments)                                     \
    extern "C" result name parameters {                                                            \
        static const auto real = resolve<decltype(&::name)>(#name);                                \
        return real arguments;                                                                     \
    }

QUILLMERE_FORWARD(archive*, archive_read_new, (void), ())
QUILLMERE_FORWARD(int, archive_read_free, (archive * a), (a))
QUILLMERE_FORWARD(int, archive_read_support_filter_all, (archive * a), (a))
QUILLMERE_FORWARD(int, archive_read_support_format_zip, (archive * a), (a))
QUILLMERE_FORWARD(int, archive_read_support_format_7zip, (archive * a), (a))
QUILLMERE_FORWARD(int, archive_read_support_format_rar, (archive * a), (a))
QUILLMERE_FORWARD(int, archive_read_support_format_rar5, (archive * a), (a))
QUILLMERE_FORWARD(int, archive_read_support_format_tar, (archive * a), (a))
QUILLMERE_FORWARD(int, archive_read_set_option,
                  (archive * a, const char* module, const char* option, const char* value),
                  (a, module, option, value))
QUILLMERE_FORWARD(int, archive_read_open_filename,
                  (archive * a, const char* path, size_t blockSize), (a, path, blockSize))
QUILLMERE_FORWARD(int, archive_read_open_memory, (archive * a, const void* bytes, size_t size),
                  (a, bytes, size))
QUILLMERE_FORWARD(int, archive_read_next_header, (archive * a, archive_entry** entry), (a, entry))
QUILLMERE_FORWARD(la_ssize_t, archive_read_data, (archive * a, void* buffer, size_t size),
                  (a, buffer, size))
QUILLMERE_FORWARD(int, archive_read_data_block,
                  (archive * a, const void** buffer, size_t* size, la_int64_t* offset),
                  (a, buffer, size, offset))
QUILLMERE_FORWARD(const char*, archive_error_string, (archive * a), (a))
QUILLMERE_FORWARD(const char*, archive_entry_pathname, (archive_entry * e), (e))
QUILLMERE_FORWARD(const char*, archive_entry_pathname_utf8, (archive_entry * e), (e))
QUILLMERE_FORWARD(const char*, archive_entry_hardlink, (archive_entry * e), (e))
QUILLMERE_FORWARD(__LA_MODE_T, archive_entry_filetype, (archive_entry * e), (e))
QUILLMERE_FORWARD(la_int64_t, archive_entry_size, (archive_entry * e), (e))
QUILLMERE_FORWARD(int, archive_entry_size_is_set, (archive_entry * e), (e))
