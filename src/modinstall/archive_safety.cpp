/*
 * Decides, before anything is unpacked, whether an archive listing must be refused whole, and
 * words that refusal for the player. findUnsafe checks the entry count first. It then checks each
 * entry's kind and path through findUnsafeEntry, and finally the total unpacked size against a
 * fixed cap, against the archive's own size times a ratio, and against the free space, returning
 * the first failure found. unpackedBytes sums the declared file sizes, counting an unknown size at
 * the cap and saturating instead of overflowing. refusalText puts one of two headings before
 * refusalReason's text, the no-space heading only for NoSpace.
 */
#include "modinstall/archive_safety.h"

#include "platform/files/name_rules.h"

#include <QLocale>
#include <limits>

using namespace Qt::StringLiterals;

namespace modinstall {

namespace {

const QString kUnsafeHeading = u"此压缩包不安全，已拒绝安装，没有写入任何文件："_s;
const QString kNoSpaceHeading = u"磁盘空间不足，已拒绝安装，没有写入任何文件："_s;

// The leading separator is tested on the raw path because pathParts drops empty parts, so "/etc/x"
// would split to a harmless-looking "etc", "x". The ".." test comes before the name test, so
// "a/../CON" reports ParentStep.
std::optional<Unsafe> unsafePath(const QString& path) {
    if (path.startsWith(u'/') || path.startsWith(u'\\'))
        return Unsafe::AbsolutePath;
    if (path.contains(u':'))
        return Unsafe::DriveOrStream;
    const QStringList parts = pathParts(path);
    for (const QString& part : parts)
        if (part == u".."_s)
            return Unsafe::ParentStep;
    for (const QString& part : parts)
        if (!files::isPortableEntryName(part))
            return Unsafe::ReservedName;
    return std::nullopt;
}

// File and Folder pass; each other kind maps to its own refusal.
std::optional<Unsafe> unsafeKind(EntryKind kind) {
    switch (kind) {
    case EntryKind::SymbolicLink:
        return Unsafe::Link;
    case EntryKind::HardLink:
        return Unsafe::HardLink;
    case EntryKind::Device:
        return Unsafe::Device;
    case EntryKind::File:
    case EntryKind::Folder:
        break;
    }
    return std::nullopt;
}

QString sizeText(qint64 bytes) {
    // The C locale keeps the text independent of the system locale; the traditional format divides
    // by 1024 with one decimal, so kMaxUnpackedBytes prints as "8.0 GB".
    return QLocale::c().formattedDataSize(bytes, 1, QLocale::DataSizeTraditionalFormat);
}

bool hasUnknownSize(const ArchiveEntry& entry) {
    // Only a file's negative size counts as unknown; folders are never summed.
    return entry.kind == EntryKind::File && entry.size < 0;
}

// The first file of unknown size, which a total over a limit names.
QString firstOfUnknownSize(const QList<ArchiveEntry>& entries) {
    for (const ArchiveEntry& entry : entries)
        if (hasUnknownSize(entry))
            return entry.path;
    return QString();
}

} // namespace

// The loop runs one step past the end so the last part is emitted too; "a\\./b//c" gives "a", "b",
// "c" and "/x" gives just "x".
QStringList pathParts(const QString& entryPath) {
    // Called for every entry of archives of 100,000: one pass, no copies.
    QStringList parts;
    const QStringView path(entryPath);
    qsizetype start = 0;
    for (qsizetype at = 0; at <= path.size(); ++at) {
        if (at < path.size() && path[at] != u'/' && path[at] != u'\\')
            continue;
        const QStringView part = path.sliced(start, at - start);
        if (!part.isEmpty() && part != u".")
            parts.append(part.toString());
        start = at + 1;
    }
    return parts;
}

qint64 unpackedBytes(const QList<ArchiveEntry>& entries) {
    qint64 total = 0;
    for (const ArchiveEntry& entry : entries) {
        if (entry.kind != EntryKind::File)
            continue;
        // A single unknown-size file reaches the cap exactly, so any other byte pushes the total
        // over it: unknown plus a 1-byte file gives 8 GiB + 1, TooLarge.
        const qint64 size = hasUnknownSize(entry) ? kMaxUnpackedBytes : entry.size;
        // Declared sizes go up to 2^63: the sum stops short of overflowing.
        total = size > std::numeric_limits<qint64>::max() - total
                    ? std::numeric_limits<qint64>::max()
                    : total + size;
    }
    return total;
}

qint64 unpackedBytes(const ArchiveListing& listing) {
    return unpackedBytes(listing.entries);
}

std::optional<Refusal> findUnsafeEntry(const ArchiveEntry& entry) {
    // Kind is checked before path, so a symbolic link with a bad path reports Link; amount stays
    // 0.
    if (const auto reason = unsafeKind(entry.kind))
        return Refusal{*reason, entry.path, 0};
    if (const auto reason = unsafePath(entry.path))
        return Refusal{*reason, entry.path, 0};
    return std::nullopt;
}

std::optional<Refusal> findUnsafe(const ArchiveListing& listing, qint64 freeBytes) {
    // Checked before any entry, so a huge listing is refused without walking it; amount carries
    // the count.
    if (listing.entries.size() > kMaxEntries)
        return Refusal{Unsafe::TooManyEntries, QString(), listing.entries.size()};
    for (const ArchiveEntry& entry : listing.entries)
        if (auto refusal = findUnsafeEntry(entry))
            return refusal;
    const qint64 total = unpackedBytes(listing);
    // The three size refusals share the total and the first unknown-size entry, which
    // refusalReason appends to its text.
    const auto overLimit = [&](Unsafe reason) {
        return Refusal{reason, firstOfUnknownSize(listing.entries), total};
    };
    // Order is TooLarge, then Bomb, then NoSpace, so the no-space heading is shown only for
    // archives within the other limits.
    if (total > kMaxUnpackedBytes)
        return overLimit(Unsafe::TooLarge);
    // The floor of 1 keeps a zero archive size from making the limit zero. A 1,000,000-byte
    // archive allows 1,000,000,000 unpacked bytes, so 2 GB is a Bomb.
    if (total > std::max<qint64>(listing.archiveBytes, 1) * kMaxCompressionRatio)
        return overLimit(Unsafe::Bomb);
    if (total > freeBytes)
        return overLimit(Unsafe::NoSpace);
    return std::nullopt;
}

// Path and kind cases return at once; only the three size cases fall through to the note on an
// unknown-size entry.
QString refusalReason(const Refusal& refusal) {
    QString reason;
    switch (refusal.reason) {
    case Unsafe::AbsolutePath:
        return u"其中的「%1」是绝对路径，会被解压到MOD文件夹以外"_s.arg(refusal.entry);
    case Unsafe::ParentStep:
        return u"其中的「%1」含有“..”，会被解压到MOD文件夹以外"_s.arg(refusal.entry);
    case Unsafe::DriveOrStream:
        return u"其中的「%1」含有盘符或冒号，会被解压到MOD文件夹以外"_s.arg(refusal.entry);
    case Unsafe::ReservedName:
        return u"其中的「%1」含有Windows保留的名称（如CON、NUL、COM1、LPT1，也包括带扩展名的"
               u"nul.txt）或以点、空格结尾的名称，在Windows上无法照原样解压"_s.arg(refusal.entry);
    case Unsafe::Link:
        return u"其中的「%1」是符号链接，可能指向MOD文件夹以外的文件"_s.arg(refusal.entry);
    case Unsafe::HardLink:
        return u"其中的「%1」是硬链接，可能指向MOD文件夹以外的文件"_s.arg(refusal.entry);
    case Unsafe::Device:
        return u"其中的「%1」是设备或管道文件，MOD中不应有这类文件"_s.arg(refusal.entry);
    case Unsafe::TooManyEntries:
        return u"其中有%1个文件，超过了%2个的上限"_s.arg(refusal.amount).arg(kMaxEntries);
    case Unsafe::TooLarge:
        reason = u"解压后共%1，超过了%2的上限"_s.arg(sizeText(refusal.amount),
                                                     sizeText(kMaxUnpackedBytes));
        break;
    case Unsafe::NoSpace:
        reason = u"解压后共%1，超过了MOD文件夹所在磁盘的剩余空间"_s.arg(sizeText(refusal.amount));
        break;
    case Unsafe::Bomb:
        reason =
            u"解压后共%1，是压缩包大小的%2倍以上，可能是“压缩炸弹”"_s.arg(sizeText(refusal.amount))
                .arg(kMaxCompressionRatio);
        break;
    }
    // Only overLimit sets entry for a size refusal, and only when a file of unknown size was
    // counted.
    if (!refusal.entry.isEmpty())
        reason += u"（其中的「%1」没有声明大小，按%2计算）"_s.arg(refusal.entry,
                                                                  sizeText(kMaxUnpackedBytes));
    return reason;
}

QString refusalText(const Refusal& refusal) {
    // Only NoSpace takes the no-space heading; every other reason takes the unsafe one.
    const QString& heading = refusal.reason == Unsafe::NoSpace ? kNoSpaceHeading : kUnsafeHeading;
    return heading + refusalReason(refusal) + u'。';
}

} // namespace modinstall
