#include "modinstall/archive_safety.h"

#include <QLocale>

using namespace Qt::StringLiterals;

namespace modinstall {

namespace {

const QString kUnsafeHeading = u"此压缩包不安全，已拒绝安装，没有写入任何文件："_s;

std::optional<Unsafe> unsafePath(const QString& path) {
    if (path.startsWith(u'/') || path.startsWith(u'\\'))
        return Unsafe::AbsolutePath;
    if (path.contains(u':'))
        return Unsafe::DriveOrStream;
    for (const QString& part : pathParts(path))
        if (part == u".."_s)
            return Unsafe::ParentStep;
    return std::nullopt;
}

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
    return QLocale::c().formattedDataSize(bytes, 1, QLocale::DataSizeTraditionalFormat);
}

} // namespace

QStringList pathParts(const QString& entryPath) {
    QString path = entryPath;
    path.replace(u'\\', u'/');
    QStringList parts;
    for (const QString& part : path.split(u'/', Qt::SkipEmptyParts))
        if (part != u"."_s)
            parts << part;
    return parts;
}

qint64 unpackedBytes(const ArchiveListing& listing) {
    qint64 total = 0;
    for (const ArchiveEntry& entry : listing.entries)
        total += std::max<qint64>(0, entry.size);
    return total;
}

std::optional<Refusal> findUnsafe(const ArchiveListing& listing, qint64 freeBytes) {
    if (listing.entries.size() > kMaxEntries)
        return Refusal{Unsafe::TooManyEntries, QString(), listing.entries.size()};
    for (const ArchiveEntry& entry : listing.entries) {
        if (const auto reason = unsafeKind(entry.kind))
            return Refusal{*reason, entry.path, 0};
        if (const auto reason = unsafePath(entry.path))
            return Refusal{*reason, entry.path, 0};
    }
    const qint64 total = unpackedBytes(listing);
    if (total > kMaxUnpackedBytes)
        return Refusal{Unsafe::TooLarge, QString(), total};
    if (total > std::max<qint64>(listing.archiveBytes, 1) * kMaxCompressionRatio)
        return Refusal{Unsafe::Bomb, QString(), total};
    if (total > freeBytes)
        return Refusal{Unsafe::NoSpace, QString(), total};
    return std::nullopt;
}

QString refusalText(const Refusal& refusal) {
    const QString& heading = kUnsafeHeading;
    switch (refusal.reason) {
    case Unsafe::AbsolutePath:
        return heading + u"其中的「%1」是绝对路径，会被解压到MOD文件夹以外。"_s.arg(refusal.entry);
    case Unsafe::ParentStep:
        return heading + u"其中的「%1」含有“..”，会被解压到MOD文件夹以外。"_s.arg(refusal.entry);
    case Unsafe::DriveOrStream:
        return heading +
               u"其中的「%1」含有盘符或冒号，会被解压到MOD文件夹以外。"_s.arg(refusal.entry);
    case Unsafe::Link:
        return heading +
               u"其中的「%1」是符号链接，可能指向MOD文件夹以外的文件。"_s.arg(refusal.entry);
    case Unsafe::HardLink:
        return heading +
               u"其中的「%1」是硬链接，可能指向MOD文件夹以外的文件。"_s.arg(refusal.entry);
    case Unsafe::Device:
        return heading +
               u"其中的「%1」是设备或管道文件，MOD中不应有这类文件。"_s.arg(refusal.entry);
    case Unsafe::TooManyEntries:
        return heading +
               u"其中有%1个文件，超过了%2个的上限。"_s.arg(refusal.amount).arg(kMaxEntries);
    case Unsafe::TooLarge:
        return heading + u"解压后共%1，超过了%2的上限。"_s.arg(sizeText(refusal.amount),
                                                               sizeText(kMaxUnpackedBytes));
    case Unsafe::NoSpace:
        return u"磁盘空间不足，已拒绝安装，没有写入任何文件：解压后共%1，超过了MOD文件夹所在磁盘的剩余空间。"_s
            .arg(sizeText(refusal.amount));
    case Unsafe::Bomb:
        return heading + u"解压后共%1，是压缩包大小的%2倍以上，可能是“压缩炸弹”。"_s
                             .arg(sizeText(refusal.amount))
                             .arg(kMaxCompressionRatio);
    }
    return heading;
}

} // namespace modinstall
