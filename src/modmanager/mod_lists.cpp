/*
 * Builds the texts of the installed-MOD lists: a MOD folder's entries from its listing, and each
 * entry's list title and detail lines from its metadata as read. The older layout's entry rule is
 * here; today's comes from game::todaysModEntries.
 */
#include "modmanager/mod_lists.h"

#include "game/mod_sources.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace modlists {

bool isPackedModName(const QString& fileName) {
    return fileName.endsWith(u".modpak"_s, Qt::CaseSensitive);
}

QStringList modEntries(const QStringList& folderNames, const QStringList& fileNames) {
    QStringList entries;
    // A listing may include the dot entries; dropping them keeps a MOD folder from listing itself
    // or its parent.
    for (const QString& name : folderNames)
        if (name != u"."_s && name != u".."_s)
            entries << name;
    for (const QString& name : fileNames)
        if (isPackedModName(name))
            entries << name;
    return entries;
}

QStringList modEntries(game::Layout layout, const QStringList& folderNames,
                       const QStringList& fileNames) {
    if (layout == game::Layout::Today)
        return game::todaysModEntries(folderNames, fileNames);
    return modEntries(folderNames, fileNames);
}

namespace {

const QString kStopsTheGame = u"该MOD的元数据中%1，整个游戏将因此无法启动"_s;

bool namesItself(const game::ModMetadata& metadata) {
    // A string under either key counts, even an empty one; a missing key or a value of another
    // type does not.
    for (const char16_t* key : {u"friendlyName", u"name"})
        if (metadata.object.value(QStringView(key)).isString())
            return true;
    return false;
}

// Metadata text on one line: a description may hold line breaks.
QString oneLine(const QString& text) {
    // simplified() also trims and collapses runs of white space, so "a\n  b " becomes "a b".
    return text.simplified();
}

QString unreadableLine(const game::ModMetadataRead& read) {
    const QString file = QFileInfo(read.sourceFile).fileName();
    // Each message gives only the file's name, not its folder; None gives an empty text.
    switch (read.problem) {
    case game::MetadataProblem::FileUnreadable:
        return u"无法读取该MOD的信息：%1 无法打开"_s.arg(file);
    case game::MetadataProblem::NotGameJson:
        return u"无法读取该MOD的信息：%1 第%2行有错误，整个游戏将因此无法启动"_s.arg(file).arg(
            read.errorLine);
    case game::MetadataProblem::ArchiveBroken:
        return u"无法读取该MOD的信息：%1 已损坏，不是完整的.pak文件，整个游戏将因此无法启动"_s.arg(
            file);
    case game::MetadataProblem::None:
        break;
    }
    return QString();
}

} // namespace

QString workshopEntryText(const game::ModMetadataRead& read, const QString& itemId) {
    // When the metadata cannot be read or names nothing, the item id is shown instead of a title.
    const bool named = read.readable() && namesItself(read.metadata);
    return kWorkshopMark + (named ? oneLine(game::modTitle(read.metadata, QString())) : itemId);
}

QStringList detailLines(const game::ModMetadataRead& read, const QString& entryName,
                        bool fromWorkshop) {
    const QString owner = fromWorkshop ? u"Steam创意工坊（由Steam管理，只读）："_s : QString();
    // Unreadable metadata gives a single line: the owner prefix and the reason, with no title.
    if (!read.readable())
        return {owner + unreadableLine(read)};
    const game::ModMetadata& metadata = read.metadata;
    QString title =
        namesItself(metadata) ? oneLine(game::modTitle(metadata, QString())) : entryName;
    QStringList first{owner + title};
    if (!metadata.author.isEmpty())
        first << u"作者："_s + oneLine(metadata.author);
    if (!metadata.version.isEmpty())
        first << u"版本："_s + oneLine(metadata.version);
    if (!metadata.requiredMods.isEmpty())
        first << u"前置MOD："_s + metadata.requiredMods.join(u"，"_s);
    if (read.sourceFile.isEmpty())
        first << u"（没有_metadata信息文件）"_s;
    // The parts of the first line are joined with an ideographic space. The second line carries
    // either the load-order warning or the description, never both.
    QStringList lines{first.join(u"　"_s)};
    // The game stops at start over this MOD's load-order keys: the second
    // line says so, in the words of the check before launch.
    if (game::stopsTheGame(metadata))
        lines << kStopsTheGame.arg(game::wrongLoadOrderText(metadata.wrongTypes));
    else if (!metadata.description.isEmpty())
        lines << oneLine(metadata.description);
    return lines;
}

} // namespace modlists
