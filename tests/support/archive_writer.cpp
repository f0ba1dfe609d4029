/*
 * Writes real archives with libarchive for tests. setFormat picks the format and filter.
 * writeArchive gives each Entry a header, and data only for non-empty files. write and bytes
 * differ only in the Open callback, which sends the output either to a named file or, block by
 * block, into a QByteArray. Utf8Names stays in effect for the whole write, along with the system
 * locale on Windows. On failure, libarchive's last error text goes into *error.
 */
#include "archive_writer.h"

#include "modinstall/archive_opening.h"

#include <QFile>
#include <archive.h>
#include <archive_entry.h>
#include <clocale>
#include <functional>
#include <memory>
#include <string>

namespace archivewriter {

namespace {

// archive_write_free also closes a writer that is still open, so every early return through fail()
// releases the writer.
struct WriterDeleter {
    void operator()(archive* writer) const { archive_write_free(writer); }
};

// Each case returns false at the first libarchive call that does not answer ARCHIVE_OK. ZipStored
// reuses the Zip case, so it keeps the UTF-8 header charset and then adds the store option. All
// three tar forms use the restricted pax format.
bool setFormat(archive* writer, Format format) {
    switch (format) {
    case Format::Zip:
        // Named outright: libarchive 3.6 for Windows fails on a wide name
        // outside ASCII when left to its default.
        return archive_write_set_format_zip(writer) == ARCHIVE_OK &&
               archive_write_set_format_option(writer, "zip", "hdrcharset", "UTF-8") == ARCHIVE_OK;
    case Format::ZipCp936Names:
        return archive_write_set_format_zip(writer) == ARCHIVE_OK &&
               archive_write_set_format_option(writer, "zip", "hdrcharset", "CP936") == ARCHIVE_OK;
    case Format::SevenZip:
        return archive_write_set_format_7zip(writer) == ARCHIVE_OK;
    case Format::TarGz:
        return archive_write_set_format_pax_restricted(writer) == ARCHIVE_OK &&
               archive_write_add_filter_gzip(writer) == ARCHIVE_OK;
    case Format::TarXz:
        return archive_write_set_format_pax_restricted(writer) == ARCHIVE_OK &&
               archive_write_add_filter_xz(writer) == ARCHIVE_OK;
    case Format::Tar:
        return archive_write_set_format_pax_restricted(writer) == ARCHIVE_OK;
    case Format::ZipStored:
        return setFormat(writer, Format::Zip) &&
               archive_write_set_format_option(writer, "zip", "compression", "store") == ARCHIVE_OK;
    case Format::SevenZipStored:
        return archive_write_set_format_7zip(writer) == ARCHIVE_OK &&
               archive_write_set_format_option(writer, "7zip", "compression", "store") ==
                   ARCHIVE_OK;
    }
    // Reached only for a value outside the enum.
    return false;
}

using Writer = std::unique_ptr<archive, WriterDeleter>;

// A name in the form libarchive takes it on each system: wide on Windows,
// where a narrow name is read in the ANSI code page, and UTF-8 elsewhere
// (with Utf8Names).
void setName(archive_entry* header, void (*narrow)(archive_entry*, const char*),
             void (*wide)(archive_entry*, const wchar_t*), const QByteArray& utf8) {
#ifdef Q_OS_WIN
    (void)narrow;
    // toStdWString's result lives until the end of this full expression, which covers the call
    // that takes its pointer.
    wide(header, QString::fromUtf8(utf8).toStdWString().c_str());
#else
    (void)wide;
    narrow(header, utf8.constData());
#endif
}

// Opens the writer on its destination.
using Open = std::function<int(archive*)>;

#ifdef Q_OS_WIN
// libarchive for Windows makes a tar's names in the C runtime's character
// set, which knows only ASCII until a locale is set: the system's, as a
// Windows program making an archive has it.
class SystemLocale {
public:
    // The current locale name is copied, because the buffer setlocale returns may be overwritten
    // by the next call. A null answer is remembered as "C". The destructor puts the saved locale
    // back.
    SystemLocale() {
        const char* current = std::setlocale(LC_CTYPE, nullptr);
        m_previous = current ? current : "C";
        std::setlocale(LC_CTYPE, "");
    }
    ~SystemLocale() { std::setlocale(LC_CTYPE, m_previous.c_str()); }

private:
    std::string m_previous;
};
#endif

// The format must be set before open, as libarchive requires. The order inside each entry is the
// same every time: header, then any data.
bool writeArchive(Format format, const QList<Entry>& entries, const Open& open, QString* error) {
    // The names are handed over in UTF-8 (wide on Windows); code page 936 is
    // made from them.
    modinstall::detail::Utf8Names utf8;
#ifdef Q_OS_WIN
    SystemLocale locale;
#endif
    Writer writer(archive_write_new());
    const auto fail = [&] {
        if (error)
            *error = QString::fromLocal8Bit(archive_error_string(writer.get()));
        return false;
    };
    if (!setFormat(writer.get(), format) || open(writer.get()) != ARCHIVE_OK)
        return fail();
    for (const Entry& entry : entries) {
        std::unique_ptr<archive_entry, decltype(&archive_entry_free)> header(archive_entry_new(),
                                                                             archive_entry_free);
        setName(header.get(), archive_entry_set_pathname, archive_entry_copy_pathname_w,
                entry.path.toUtf8());
        // Every entry gets the same fixed modification time, so repeated runs give identical
        // headers.
        archive_entry_set_mtime(header.get(), 1700000000, 0);
        switch (entry.kind) {
        case Kind::File:
            archive_entry_set_filetype(header.get(), AE_IFREG);
            archive_entry_set_perm(header.get(), 0644);
            // The size in the header must match the bytes written below; for an empty file both
            // are 0.
            archive_entry_set_size(header.get(), entry.content.size());
            break;
        case Kind::Folder:
            archive_entry_set_filetype(header.get(), AE_IFDIR);
            archive_entry_set_perm(header.get(), 0755);
            break;
        case Kind::SymbolicLink:
            archive_entry_set_filetype(header.get(), AE_IFLNK);
            archive_entry_set_perm(header.get(), 0777);
            setName(header.get(), archive_entry_set_symlink, archive_entry_copy_symlink_w,
                    entry.content);
            break;
        case Kind::HardLink:
            // A hard link is typed as a regular file with no size set and no data written. Its
            // content names the earlier entry it links to.
            archive_entry_set_filetype(header.get(), AE_IFREG);
            archive_entry_set_perm(header.get(), 0644);
            setName(header.get(), archive_entry_set_hardlink, archive_entry_copy_hardlink_w,
                    entry.content);
            break;
        case Kind::Device:
            archive_entry_set_filetype(header.get(), AE_IFCHR);
            archive_entry_set_perm(header.get(), 0644);
            // The device number is fixed and is not derived from the entry.
            archive_entry_set_rdev(header.get(), 0x0103);
            break;
        }
        // ARCHIVE_WARN is accepted; only ARCHIVE_FAILED and ARCHIVE_FATAL, which rank below it,
        // stop the write.
        if (archive_write_header(writer.get(), header.get()) < ARCHIVE_WARN)
            return fail();
        if (entry.kind == Kind::File && !entry.content.isEmpty() &&
            archive_write_data(writer.get(), entry.content.constData(),
                               size_t(entry.content.size())) < 0)
            return fail();
    }
    // Closing flushes the last block and, for the compressing formats, the filter's tail, so
    // errors at this point still count as failure.
    if (archive_write_close(writer.get()) != ARCHIVE_OK)
        return fail();
    return true;
}

// Returning the full length tells libarchive that every byte was taken, so it never retries.
la_ssize_t appendTo(archive*, void* target, const void* buffer, size_t length) {
    static_cast<QByteArray*>(target)->append(static_cast<const char*>(buffer), qsizetype(length));
    return la_ssize_t(length);
}

} // namespace

bool write(const QString& archivePath, Format format, const QList<Entry>& entries, QString* error) {
    const QByteArray path = QFile::encodeName(archivePath);
    // path is captured by reference and outlives the call, since writeArchive opens and closes the
    // file before returning.
    return writeArchive(
        format, entries,
        [&path](archive* writer) { return archive_write_open_filename(writer, path.constData()); },
        error);
}

QByteArray bytes(Format format, const QList<Entry>& entries, QString* error) {
    QByteArray written;
    const bool ok = writeArchive(
        format, entries,
        [&written](archive* writer) {
            // No padding to a whole block after the last entry.
            archive_write_set_bytes_in_last_block(writer, 1);
            // The open and close callbacks are null; only appendTo is needed, with written as its
            // target.
            return archive_write_open(writer, &written, nullptr, appendTo, nullptr);
        },
        error);
    // A failed write returns an empty array, never a partial archive.
    return ok ? written : QByteArray();
}

} // namespace archivewriter
