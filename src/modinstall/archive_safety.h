#pragma once

#include "modinstall/archive_reader.h"

#include <QString>
#include <QStringList>
#include <optional>

// Which archives are refused whole before anything is written: an entry that
// would land outside the folder it is unpacked into, anything but files and
// folders, and sizes that could fill the player's disk.
namespace modinstall {

inline constexpr qint64 kMaxEntries = 100000;
inline constexpr qint64 kMaxUnpackedBytes = qint64(8) * 1024 * 1024 * 1024;
// Real MOD files compress ten times at most; a thousand is a zip bomb.
inline constexpr qint64 kMaxCompressionRatio = 1000;

enum class Unsafe {
    AbsolutePath,   // "/etc/x", "\\server\share\x"
    ParentStep,     // a ".." part, with '/' or '\' between the parts
    DriveOrStream,  // "C:x", "name:stream": a colon anywhere
    ReservedName,   // a part Windows takes as a device ("CON", "nul.txt") or
                    // stores otherwise (a trailing dot or space)
    Link,           // a symbolic link
    HardLink,       // a hard link
    Device,         // a device, pipe or socket
    TooManyEntries, // more than kMaxEntries
    TooLarge,       // more than kMaxUnpackedBytes unpacked (an entry of
                    // unknown size counts as kMaxUnpackedBytes)
    NoSpace,        // more than the free space of the target volume
    Bomb,           // unpacked bytes more than kMaxCompressionRatio times the archive's
};

struct Refusal {
    Unsafe reason = Unsafe::AbsolutePath;
    // The entry concerned; for a size over a limit, the first entry of
    // unknown size counted in it; empty otherwise.
    QString entry;
    qint64 amount = 0; // the count or size concerned
    friend bool operator==(const Refusal&, const Refusal&) = default;
};

// The parts of an entry's path, '/' and '\' both taken as separators (as
// Windows takes them), empty and "." parts left out.
QStringList pathParts(const QString& entryPath);

// The first reason to refuse the archive, or nothing when it is safe to
// unpack into a volume with freeBytes free.
std::optional<Refusal> findUnsafe(const ArchiveListing& listing, qint64 freeBytes);
// The reason to refuse one entry for its kind or path, checked again for
// each entry as it is unpacked.
std::optional<Refusal> findUnsafeEntry(const ArchiveEntry& entry);

// The sum of the files' declared sizes, one of unknown size counting as
// kMaxUnpackedBytes: the most the unpack lets them write.
qint64 unpackedBytes(const QList<ArchiveEntry>& entries);
qint64 unpackedBytes(const ArchiveListing& listing);

// What the player reads about a refusal.
QString refusalText(const Refusal& refusal);
// The reason alone, without the heading and the closing stop.
QString refusalReason(const Refusal& refusal);

} // namespace modinstall
