#include "modinstall/archive_reader.h"

#include "modinstall/archive_opening.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <archive.h>
#include <archive_entry.h>
#include <memory>

using namespace Qt::StringLiterals;

namespace modinstall {

namespace {

const QString kBroken = u"压缩包已损坏或无法读取（%1）"_s;
const QString kCannotWrite = u"无法写入文件（%1）"_s;
const QString kLongerThanDeclared = u"解压出的数据比压缩包声明的更多，可能是恶意的压缩包"_s;
// A .pak index larger than this is not kept; its MOD shows no metadata.
constexpr qint64 kMaxPakTailBytes = 64 * 1024 * 1024;
constexpr qint64 kPakHeadBytes = 16;

struct ReaderDeleter {
    void operator()(archive* reader) const { archive_read_free(reader); }
};
using Reader = std::unique_ptr<archive, ReaderDeleter>;

Reader newReader() {
    Reader reader(archive_read_new());
    archive_read_support_filter_all(reader.get());
    archive_read_support_format_zip(reader.get());
    archive_read_support_format_7zip(reader.get());
    archive_read_support_format_rar(reader.get());
    archive_read_support_format_rar5(reader.get());
    archive_read_support_format_tar(reader.get());
    // Names without the UTF-8 flag were written in the maker's ANSI code page.
    archive_read_set_option(reader.get(), "zip", "hdrcharset", "CP936");
    archive_read_set_option(reader.get(), "rar", "hdrcharset", "CP936");
    return reader;
}

QString errorOf(archive* reader) {
    const char* text = archive_error_string(reader);
    return kBroken.arg(text ? QString::fromLocal8Bit(text) : u"未知错误"_s);
}

EntryKind kindOf(archive_entry* entry) {
    if (archive_entry_hardlink(entry))
        return EntryKind::HardLink;
    switch (archive_entry_filetype(entry)) {
    case AE_IFREG:
        return EntryKind::File;
    case AE_IFDIR:
        return EntryKind::Folder;
    case AE_IFLNK:
        return EntryKind::SymbolicLink;
    default:
        return EntryKind::Device;
    }
}

bool isPakPath(const QString& path) {
    return path.endsWith(u".pak"_s) || path.endsWith(u".modpak"_s);
}

// The bytes of the entry being read, at most limit + 1 of them.
QByteArray readAll(archive* reader, qint64 limit) {
    QByteArray content;
    char buffer[1 << 15];
    for (;;) {
        const la_ssize_t got = archive_read_data(reader, buffer, sizeof buffer);
        if (got <= 0)
            break;
        content.append(buffer, qsizetype(got));
        if (content.size() > limit)
            break;
    }
    return content;
}

// Streams a .pak through, keeping its header and what lies from its index on
// (none of it when that is more than maxTail bytes).
ArchiveListing::PakParts readPakParts(archive* reader, qint64 maxTail) {
    ArchiveListing::PakParts parts;
    qint64 indexOffset = -1;
    const void* block = nullptr;
    size_t length = 0;
    la_int64_t offset = 0;
    while (archive_read_data_block(reader, &block, &length, &offset) == ARCHIVE_OK) {
        const char* bytes = static_cast<const char*>(block);
        for (size_t i = 0; i < length && parts.head.size() < kPakHeadBytes; ++i)
            parts.head.append(bytes[i]);
        if (indexOffset < 0 && parts.head.size() == kPakHeadBytes) {
            quint64 value = 0;
            for (int i = 8; i < 16; ++i)
                value = value << 8 | quint8(parts.head[i]);
            indexOffset = value > quint64(INT64_MAX) ? INT64_MAX : qint64(value);
            parts.tailOffset = indexOffset;
        }
        const qint64 blockEnd = offset + qint64(length);
        parts.size = std::max(parts.size, blockEnd);
        if (indexOffset >= 0 && blockEnd > indexOffset && parts.tail.size() <= maxTail) {
            const qint64 from = std::max<qint64>(0, indexOffset - offset);
            parts.tail.append(bytes + from, qsizetype(qint64(length) - from));
        }
    }
    if (parts.tail.size() > maxTail)
        parts.tail.clear();
    return parts;
}

ArchiveListing listOpened(archive* reader, qint64 archiveBytes) {
    ArchiveListing listing;
    listing.archiveBytes = archiveBytes;
    qint64 keptBytes = 0;
    archive_entry* entry = nullptr;
    for (;;) {
        const int status = archive_read_next_header(reader, &entry);
        if (status == ARCHIVE_EOF)
            break;
        if (status < ARCHIVE_WARN) {
            listing.error = errorOf(reader);
            break;
        }
        ArchiveEntry read{detail::entryPath(entry), kindOf(entry),
                          archive_entry_size_is_set(entry) ? archive_entry_size(entry) : 0};
        const qint64 room = kMaxKeptTotalBytes - keptBytes;
        if (read.kind == EntryKind::File && isKeptName(read.path) &&
            read.size <= std::min(kMaxKeptFileBytes, room)) {
            const qint64 limit = std::min(kMaxKeptFileBytes, room);
            const QByteArray content = readAll(reader, limit);
            if (content.size() <= limit) {
                listing.keptFiles.insert(read.path, content);
                keptBytes += content.size();
            }
        } else if (read.kind == EntryKind::File && isPakPath(read.path)) {
            const ArchiveListing::PakParts parts =
                readPakParts(reader, std::min(kMaxPakTailBytes, room));
            keptBytes += parts.head.size() + parts.tail.size();
            listing.pakParts.insert(read.path, parts);
        }
        listing.entries.append(std::move(read));
    }
    return listing;
}

// Makes the folders down to path; none of them may be a link, so nothing is
// written outside the place the caller chose.
bool makeParents(const QString& path) {
    return QDir().mkpath(QFileInfo(path).path());
}

} // namespace

bool isKeptName(const QString& entryPath) {
    const QString name = entryPath.section(u'/', -1).section(u'\\', -1);
    return name == u"_metadata"_s || name == u".metadata"_s || name.endsWith(u".modinfo"_s);
}

ArchiveListing listArchive(const QString& archivePath) {
    if (QString problem = detail::prepareArchiveLibrary(); !problem.isEmpty()) {
        ArchiveListing listing;
        listing.error = problem;
        return listing;
    }
    detail::Utf8Names utf8;
    Reader reader = newReader();
    if (detail::openArchiveFile(reader.get(), archivePath) != ARCHIVE_OK) {
        ArchiveListing listing;
        listing.error = errorOf(reader.get());
        return listing;
    }
    return listOpened(reader.get(), QFileInfo(archivePath).size());
}

ArchiveListing listArchiveBytes(const QByteArray& bytes) {
    if (QString problem = detail::prepareArchiveLibrary(); !problem.isEmpty()) {
        ArchiveListing listing;
        listing.error = problem;
        return listing;
    }
    detail::Utf8Names utf8;
    Reader reader = newReader();
    if (archive_read_open_memory(reader.get(), bytes.constData(), size_t(bytes.size())) !=
        ARCHIVE_OK) {
        ArchiveListing listing;
        listing.error = errorOf(reader.get());
        return listing;
    }
    return listOpened(reader.get(), bytes.size());
}

UnpackOutcome unpackArchive(const QString& archivePath, const PlaceEntry& place,
                            const UnpackControl& control) {
    UnpackOutcome outcome;
    if (QString problem = detail::prepareArchiveLibrary(); !problem.isEmpty()) {
        outcome.ok = false;
        outcome.failure = problem;
        return outcome;
    }
    detail::Utf8Names utf8;
    Reader reader = newReader();
    const auto failWith = [&outcome](const QString& failure, const QString& entry) {
        outcome.ok = false;
        outcome.failure = failure;
        outcome.failedEntry = entry;
        return outcome;
    };
    if (detail::openArchiveFile(reader.get(), archivePath) != ARCHIVE_OK)
        return failWith(errorOf(reader.get()), QString());
    archive_entry* entry = nullptr;
    for (;;) {
        if (control.cancel && control.cancel->load()) {
            outcome.cancelled = true;
            return failWith(QString(), QString());
        }
        const int status = archive_read_next_header(reader.get(), &entry);
        if (status == ARCHIVE_EOF)
            return outcome;
        if (status < ARCHIVE_WARN)
            return failWith(errorOf(reader.get()), QString());
        const QString path = detail::entryPath(entry);
        const QString target = place(path);
        if (target.isEmpty())
            continue; // libarchive skips the data at the next header
        if (kindOf(entry) == EntryKind::Folder) {
            if (!QDir().mkpath(target))
                return failWith(kCannotWrite.arg(target), path);
            continue;
        }
        QFile file(target);
        if (!makeParents(target) || !file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return failWith(kCannotWrite.arg(target), path);
        const void* block = nullptr;
        size_t length = 0;
        la_int64_t offset = 0;
        for (;;) {
            const int read = archive_read_data_block(reader.get(), &block, &length, &offset);
            if (read == ARCHIVE_EOF)
                break;
            if (read < ARCHIVE_WARN)
                return failWith(errorOf(reader.get()), path);
            outcome.bytes += qint64(length);
            if (control.byteLimit > 0 && outcome.bytes > control.byteLimit)
                return failWith(kLongerThanDeclared, path);
            // Sparse entries leave gaps that the next block's offset tells.
            if (file.pos() != offset && !file.seek(offset))
                return failWith(kCannotWrite.arg(target), path);
            if (file.write(static_cast<const char*>(block), qint64(length)) != qint64(length))
                return failWith(kCannotWrite.arg(target) + u"："_s + file.errorString(), path);
            if (control.progress)
                control.progress(outcome.bytes);
            if (control.cancel && control.cancel->load()) {
                outcome.cancelled = true;
                return failWith(QString(), path);
            }
        }
        if (!file.flush())
            return failWith(kCannotWrite.arg(target) + u"："_s + file.errorString(), path);
    }
}

} // namespace modinstall
