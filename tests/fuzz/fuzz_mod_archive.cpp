// A downloaded MOD archive of any bytes, read by libarchive as the install
// reads it, then looked through for MODs in both layouts: the listing reads or
// refuses without a fault and keeps only what it listed; every MOD found lies
// where the archive has it and does not nest in another, so no entry goes to
// two MODs; a MOD's name is a plain file name; and for an archive the safety
// check lets through, every place an entry is written lies inside its MOD.

#include "modinstall/archive_reader.h"
#include "modinstall/archive_safety.h"
#include "modinstall/mod_detection.h"

#include <QSet>
#include <cstdlib>

using namespace Qt::StringLiterals;
using namespace modinstall;

namespace {

bool plainName(const QString& name) {
    return !name.isEmpty() && name != u"."_s && name != u".."_s && !name.contains(u'/') &&
           !name.contains(u'\\');
}

void checkDetection(const ArchiveListing& listing, game::Layout layout, bool safe) {
    const Detection detection = findMods(listing.entries, layout, u"下载.zip"_s);
    QSet<QString> storedPaths;
    for (const ArchiveEntry& entry : listing.entries)
        storedPaths.insert(entry.path);

    QSet<QString> names;
    bool clash = false;
    for (const FoundMod& mod : detection.mods) {
        if (!plainName(mod.name))
            std::abort();
        const QString key = mod.name.toCaseFolded();
        clash = clash || names.contains(key);
        names.insert(key);
        if (!mod.metadataEntry.isEmpty() &&
            (!storedPaths.contains(mod.metadataEntry) || !placeInMod(mod, mod.metadataEntry)))
            std::abort();
        if (mod.isFile && mod.archivePath.isEmpty())
            std::abort();
    }
    if (clash != !detection.clashingName.isEmpty())
        std::abort();

    for (const ArchiveEntry& entry : listing.entries) {
        int owners = 0;
        for (const FoundMod& mod : detection.mods) {
            const std::optional<QString> inside = placeInMod(mod, entry.path);
            if (!inside)
                continue;
            ++owners;
            // A .pak is placed as the MOD itself, a folder's entries below it.
            if (mod.isFile != inside->isEmpty())
                std::abort();
            if (safe)
                for (const QString& part : pathParts(*inside))
                    if (part == u".."_s || part.contains(u':'))
                        std::abort();
        }
        if (owners > 1)
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const ArchiveListing listing = listArchiveBytes(bytes);
    if (listing.ok() && listing.archiveBytes != qint64(size))
        std::abort();
    QSet<QString> storedPaths;
    for (const ArchiveEntry& entry : listing.entries)
        storedPaths.insert(entry.path);
    for (auto kept = listing.keptFiles.cbegin(); kept != listing.keptFiles.cend(); ++kept)
        if (!storedPaths.contains(kept.key()) || !isKeptName(kept.key()) ||
            kept.value().size() > kMaxKeptFileBytes)
            std::abort();
    for (auto pak = listing.pakParts.cbegin(); pak != listing.pakParts.cend(); ++pak)
        if (!storedPaths.contains(pak.key()) || pak.value().head.size() > 16)
            std::abort();

    const bool safe = !findUnsafe(listing, std::numeric_limits<qint64>::max());
    checkDetection(listing, game::Layout::Today, safe);
    checkDetection(listing, game::Layout::Beta2014, safe);
    return 0;
}
