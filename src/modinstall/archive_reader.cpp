#include "modinstall/archive_reader.h"

#include "modinstall/archive_opening.h"
#include "modinstall/archive_safety.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <archive.h>
#include <archive_entry.h>
#include <cerrno>
#include <cstdio>
#include <memory>

using namespace Qt::StringLiterals;

namespace modinstall {

namespace {

const QString kBroken = u"压缩包已损坏或无法读取（%1）"_s;
const QString kEntryBroken = u"压缩包中的「%1」已损坏（%2）"_s;
const QString kCannotWrite = u"无法写入文件（%1）"_s;
const QString kLongerThanDeclared =
    u"压缩包中的「%1」解压出的数据比它声明的%2字节更多，可能是恶意的压缩包"_s;
const QString kMoreThanDeclaredTotal =
    u"解压出的数据比压缩包声明的共%1字节更多，可能是恶意的压缩包"_s;
const QString kChanged = u"压缩包在安装前的检查之后被改动过（%1）"_s;
const QString kEntryDiffers = u"「%1」与检查时不同"_s;
const QString kEntryAdded = u"多出了检查时没有的「%1」"_s;
const QString kEntriesMissing = u"少了检查时有的「%1」"_s;
// A .pak index larger than this is not kept; its MOD shows no metadata.
constexpr qint64 kMaxPakTailBytes = 64 * 1024 * 1024;
constexpr qint64 kPakHeadBytes = 16;
constexpr qsizetype kReadBlockBytes = 1 << 16;

struct ReaderDeleter {
    void operator()(archive* reader) const { archive_read_free(reader); }
};
using Reader = std::unique_ptr<archive, ReaderDeleter>;

// libarchive reads the device through these, the same way on every system.
struct DeviceSource {
    QIODevice* device = nullptr;
    QByteArray block = QByteArray(kReadBlockBytes, Qt::Uninitialized);
};

la_ssize_t readDevice(archive* reader, void* data, const void** buffer) {
    auto* source = static_cast<DeviceSource*>(data);
    const qint64 got = source->device->read(source->block.data(), source->block.size());
    if (got < 0) {
        archive_set_error(reader, EIO, "%s", source->device->errorString().toLocal8Bit().data());
        return ARCHIVE_FATAL;
    }
    *buffer = source->block.constData();
    return la_ssize_t(got);
}

// A place outside the device is refused and the position kept inside it, as
// libarchive's own reader of memory does.
la_int64_t seekDevice(archive*, void* data, la_int64_t offset, int whence) {
    QIODevice* device = static_cast<DeviceSource*>(data)->device;
    qint64 base = 0;
    switch (whence) {
    case SEEK_SET:
        break;
    case SEEK_CUR:
        base = device->pos();
        break;
    case SEEK_END:
        base = device->size();
        break;
    default:
        return ARCHIVE_FATAL;
    }
    const qint64 size = device->size();
    const bool outside = offset < -base || offset > size - base;
    const qint64 target = outside ? (offset < 0 ? 0 : size) : base + offset;
    if (!device->seek(target))
        return ARCHIVE_FATAL;
    return outside ? ARCHIVE_FAILED : target;
}

la_int64_t skipDevice(archive*, void* data, la_int64_t request) {
    QIODevice* device = static_cast<DeviceSource*>(data)->device;
    const qint64 from = device->pos();
    const qint64 to = from + std::clamp<qint64>(request, 0, device->size() - from);
    return device->seek(to) ? to - from : 0;
}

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

QString libraryWords(archive* reader) {
    const char* text = archive_error_string(reader);
    return text ? QString::fromLocal8Bit(text) : u"未知错误"_s;
}

QString errorOf(archive* reader) {
    return kBroken.arg(libraryWords(reader));
}

QString entryErrorOf(archive* reader, const QString& entry) {
    return kEntryBroken.arg(entry, libraryWords(reader));
}

// Opens the reader on the device from its start; an error in the player's
// words, or empty.
QString openOn(archive* reader, DeviceSource& source) {
    if (!source.device->isOpen() || !source.device->isReadable() || source.device->isSequential() ||
        !source.device->seek(0))
        return kBroken.arg(source.device->errorString());
    archive_read_set_callback_data(reader, &source);
    archive_read_set_read_callback(reader, readDevice);
    archive_read_set_seek_callback(reader, seekDevice);
    archive_read_set_skip_callback(reader, skipDevice);
    return archive_read_open1(reader) == ARCHIVE_OK ? QString() : errorOf(reader);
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

ArchiveEntry entryOf(archive_entry* entry) {
    return ArchiveEntry{detail::entryPath(entry), kindOf(entry),
                        archive_entry_size_is_set(entry) ? archive_entry_size(entry)
                                                         : kUnknownSize};
}

// The most bytes an entry may give: its declared size, or the unpack's
// whole limit when it declares none.
qint64 declaredLimit(const ArchiveEntry& entry) {
    return entry.size < 0 ? kMaxUnpackedBytes : entry.size;
}

bool isPakPath(const QString& path) {
    return path.endsWith(u".pak"_s, Qt::CaseInsensitive) ||
           path.endsWith(u".modpak"_s, Qt::CaseInsensitive);
}

// Reads the current entry's data block by block, handing each to take (its
// offset in the entry, its bytes) until take answers false. Empty when the
// entry was read whole and sound (or take stopped); otherwise why not.
template <typename Take> QString readBlocks(archive* reader, const ArchiveEntry& entry, Take take) {
    const qint64 limit = declaredLimit(entry);
    for (;;) {
        const void* block = nullptr;
        size_t length = 0;
        la_int64_t offset = 0;
        const int status = archive_read_data_block(reader, &block, &length, &offset);
        if (status == ARCHIVE_EOF)
            return QString();
        // A warning is a CRC or size error: the bytes are not what was packed.
        if (status != ARCHIVE_OK)
            return entryErrorOf(reader, entry.path);
        const char* bytes = static_cast<const char*>(block);
        if (offset < 0 || offset > limit || qint64(length) > limit - offset) {
            // Cut off exactly at the declared size.
            if (offset >= 0 && offset < limit)
                take(qint64(offset), bytes, limit - offset);
            return kLongerThanDeclared.arg(entry.path).arg(limit);
        }
        if (!take(qint64(offset), bytes, qint64(length)))
            return QString();
    }
}

ArchiveListing listOpened(archive* reader, qint64 archiveBytes) {
    ArchiveListing listing;
    listing.archiveBytes = archiveBytes;
    qint64 keptBytes = 0;
    archive_entry* header = nullptr;
    for (;;) {
        const int status = archive_read_next_header(reader, &header);
        if (status == ARCHIVE_EOF)
            break;
        if (status != ARCHIVE_OK) {
            listing.error = errorOf(reader);
            break;
        }
        ArchiveEntry read = entryOf(header);
        const qint64 room = kMaxKeptTotalBytes - keptBytes;
        const qint64 keepUpTo = std::min(kMaxKeptFileBytes, room);
        QString error;
        if (read.kind == EntryKind::File && isKeptName(read.path) &&
            declaredLimit(read) <= keepUpTo) {
            QByteArray content;
            error = readBlocks(reader, read, [&](qint64 offset, const char* bytes, qint64 length) {
                content.resize(std::max(content.size(), qsizetype(offset + length)));
                std::copy(bytes, bytes + length, content.begin() + offset);
                return content.size() <= keepUpTo;
            });
            if (error.isEmpty() && content.size() <= keepUpTo) {
                keptBytes += content.size();
                listing.keptFiles.insert(read.path, std::move(content));
            }
        } else if (read.kind == EntryKind::File && isPakPath(read.path)) {
            // Its header and what lies from its index on (none of it when that
            // is more than the room left).
            const qint64 maxTail = std::min(kMaxPakTailBytes, room);
            ArchiveListing::PakParts parts;
            qint64 indexOffset = -1;
            error = readBlocks(reader, read, [&](qint64 offset, const char* bytes, qint64 length) {
                for (qint64 i = 0; i < length && parts.head.size() < kPakHeadBytes; ++i)
                    parts.head.append(bytes[i]);
                if (indexOffset < 0 && parts.head.size() == kPakHeadBytes) {
                    quint64 value = 0;
                    for (int i = 8; i < 16; ++i)
                        value = value << 8 | quint8(parts.head[i]);
                    indexOffset = value > quint64(INT64_MAX) ? INT64_MAX : qint64(value);
                    parts.tailOffset = indexOffset;
                }
                const qint64 blockEnd = offset + length;
                parts.size = std::max(parts.size, blockEnd);
                if (indexOffset >= 0 && blockEnd > indexOffset && parts.tail.size() <= maxTail) {
                    const qint64 from = std::max<qint64>(0, indexOffset - offset);
                    parts.tail.append(bytes + from, qsizetype(length - from));
                }
                return true;
            });
            if (parts.tail.size() > maxTail)
                parts.tail.clear();
            if (error.isEmpty()) {
                keptBytes += parts.head.size() + parts.tail.size();
                listing.pakParts.insert(read.path, parts);
            }
        }
        if (!error.isEmpty()) {
            listing.error = error;
            break;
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
    return name == u"_metadata"_s || name == u".metadata"_s ||
           name.endsWith(u".modinfo"_s, Qt::CaseInsensitive);
}

std::shared_ptr<QIODevice> openArchiveFile(const QString& archivePath, QString* error) {
    auto file = std::make_shared<QFile>(archivePath);
    // Unbuffered: libarchive reads in blocks of its own, and the unpack must
    // not take stale bytes of the listing from a buffer.
    if (!file->open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        if (error)
            *error = file->errorString();
        return nullptr;
    }
    // The plan is made on one worker thread and the unpack runs on another:
    // the file belongs to no thread's events.
    file->moveToThread(nullptr);
    return file;
}

ArchiveListing listArchive(QIODevice& archive) {
    detail::Utf8Names utf8;
    Reader reader = newReader();
    DeviceSource source{&archive};
    if (QString error = openOn(reader.get(), source); !error.isEmpty()) {
        ArchiveListing listing;
        listing.error = error;
        return listing;
    }
    return listOpened(reader.get(), archive.size());
}

ArchiveListing listArchive(const QString& archivePath) {
    QString error;
    const std::shared_ptr<QIODevice> file = openArchiveFile(archivePath, &error);
    if (!file) {
        ArchiveListing listing;
        listing.error = kBroken.arg(error);
        return listing;
    }
    return listArchive(*file);
}

ArchiveListing listArchiveBytes(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return listArchive(buffer);
}

UnpackOutcome unpackArchive(QIODevice& archive, const QList<ArchiveEntry>& checked,
                            const PlaceEntry& place, const UnpackControl& control) {
    UnpackOutcome outcome;
    const auto failWith = [&outcome](const QString& failure, const QString& entry) {
        outcome.ok = false;
        outcome.failure = failure;
        outcome.failedEntry = entry;
        return outcome;
    };
    const auto cancelled = [&control] { return control.cancel && control.cancel->load(); };
    detail::Utf8Names utf8;
    Reader reader = newReader();
    DeviceSource source{&archive};
    if (QString error = openOn(reader.get(), source); !error.isEmpty())
        return failWith(error, QString());
    const qint64 totalLimit = unpackedBytes(checked);
    archive_entry* header = nullptr;
    for (qsizetype index = 0;; ++index) {
        if (cancelled()) {
            outcome.cancelled = true;
            return failWith(QString(), QString());
        }
        const int status = archive_read_next_header(reader.get(), &header);
        if (status == ARCHIVE_EOF) {
            if (index < checked.size())
                return failWith(kChanged.arg(kEntriesMissing.arg(checked[index].path)),
                                checked[index].path);
            return outcome;
        }
        if (status != ARCHIVE_OK)
            return failWith(errorOf(reader.get()), QString());
        const ArchiveEntry entry = entryOf(header);
        // Only the archive that was checked is unpacked, whatever it became
        // since: each entry is judged again and must be the one listed.
        if (const auto refusal = findUnsafeEntry(entry))
            return failWith(kChanged.arg(refusalReason(*refusal)), entry.path);
        if (index >= checked.size())
            return failWith(kChanged.arg(kEntryAdded.arg(entry.path)), entry.path);
        if (!(entry == checked[index]))
            return failWith(kChanged.arg(kEntryDiffers.arg(entry.path)), entry.path);

        const QString target = place(entry.path);
        if (target.isEmpty())
            continue; // libarchive skips the data at the next header
        if (entry.kind == EntryKind::Folder) {
            if (!QDir().mkpath(target))
                return failWith(kCannotWrite.arg(target), entry.path);
            continue;
        }
        QFile file(target);
        if (!makeParents(target) || !file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return failWith(kCannotWrite.arg(target), entry.path);
        QString problem;
        const QString broken =
            readBlocks(reader.get(), entry, [&](qint64 offset, const char* bytes, qint64 length) {
                if (length > totalLimit - outcome.bytes) {
                    problem = kMoreThanDeclaredTotal.arg(totalLimit);
                    return false;
                }
                outcome.bytes += length;
                // Sparse entries leave gaps that the next block's offset tells.
                if ((file.pos() != offset && !file.seek(offset)) ||
                    file.write(bytes, length) != length) {
                    problem = kCannotWrite.arg(target) + u"："_s + file.errorString();
                    return false;
                }
                if (control.progress)
                    control.progress(outcome.bytes);
                if (cancelled()) {
                    outcome.cancelled = true;
                    return false;
                }
                return true;
            });
        if (!broken.isEmpty())
            return failWith(broken, entry.path);
        if (outcome.cancelled)
            return failWith(QString(), entry.path);
        if (!problem.isEmpty())
            return failWith(problem, entry.path);
        if (!file.flush())
            return failWith(kCannotWrite.arg(target) + u"："_s + file.errorString(), entry.path);
    }
}

} // namespace modinstall
