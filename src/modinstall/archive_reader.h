#pragma once

#include <QByteArray>
#include <QHash>
#include <QIODevice>
#include <QList>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>

// Downloaded MOD archives (zip, 7z, rar 4 and 5, tar with gzip, bzip2 or xz)
// read with libarchive. A zip entry without the UTF-8 flag has its name in
// the code page of the Windows that made it; the players' archives come from
// Chinese Windows, so such names are read as code page 936.
//
// An archive is read through one open device: the listing that is checked
// and the unpack that writes read the same bytes, even when the file on disk
// is replaced in between (the install question may stay open for long, and
// downloads may lie on a network share). Any damage libarchive reports, a
// CRC or size error included, stops the read.
namespace modinstall {

enum class EntryKind { File, Folder, SymbolicLink, HardLink, Device };

// The size of an entry whose header declares none.
inline constexpr qint64 kUnknownSize = -1;

struct ArchiveEntry {
    QString path; // as stored, decoded; '/' or '\' between the parts
    EntryKind kind = EntryKind::File;
    qint64 size = 0; // uncompressed, as the header declares it; kUnknownSize
    friend bool operator==(const ArchiveEntry&, const ArchiveEntry&) = default;
};

// Metadata files larger than this are not kept from the listing.
inline constexpr qint64 kMaxKeptFileBytes = 16 * 1024 * 1024;
// Nor more than this of all metadata and .pak indexes together: the listing
// is read before the archive is judged, and a bomb of metadata files must
// not fill the memory.
inline constexpr qint64 kMaxKeptTotalBytes = 64 * 1024 * 1024;

struct ArchiveListing {
    QString error; // libarchive's words when the archive cannot be read
    qint64 archiveBytes = 0;
    QList<ArchiveEntry> entries;
    // The small files the detection reads (metadata, .modinfo) by entry path.
    QHash<QString, QByteArray> keptFiles;
    // Of each .pak: its first 16 bytes and its bytes from the index on, which
    // is all the index reader needs, by entry path.
    struct PakParts {
        QByteArray head;
        qint64 tailOffset = 0;
        QByteArray tail;
        qint64 size = 0;
    };
    QHash<QString, PakParts> pakParts;
    bool ok() const { return error.isEmpty(); }
};

// Whether the listing keeps the content of an entry of this name.
bool isKeptName(const QString& entryPath);

// An archive file opened for reading, shared by the listing and the unpack
// of one install; empty, with the reason in error, when it cannot be opened.
std::shared_ptr<QIODevice> openArchiveFile(const QString& archivePath, QString* error);

// Reads every header of the archive (and the contents isKeptName asks for)
// from a random-access device open for reading, from its start.
ArchiveListing listArchive(QIODevice& archive);
// The same over a file opened for the purpose.
ArchiveListing listArchive(const QString& archivePath);
// The same over an archive in memory (the fuzz target's way in).
ArchiveListing listArchiveBytes(const QByteArray& archive);

// Where one entry of the archive is written: the entry's path to a file or
// folder path on disk; an empty answer skips the entry.
using PlaceEntry = std::function<QString(const QString& entryPath)>;

struct UnpackControl {
    // Bytes written so far, after each block, on the unpacking thread.
    std::function<void(qint64 bytes)> progress;
    const std::atomic_bool* cancel = nullptr;
};

struct UnpackOutcome {
    bool ok = true;
    bool cancelled = false;
    QString failure; // in the player's words
    QString failedEntry;
    qint64 bytes = 0;
};

// Writes the entries place names, making their folders, reading the device
// from its start. checked is the listing the caller judged: the archive must
// give exactly these entries, each passing the safety checks again, or the
// unpack stops. No entry gives more than its declared size, nor all of them
// more than their declared total (an unknown size counting at the unpacked
// size limit); what is written before a stop stays for the caller to remove.
UnpackOutcome unpackArchive(QIODevice& archive, const QList<ArchiveEntry>& checked,
                            const PlaceEntry& place, const UnpackControl& control);

} // namespace modinstall
