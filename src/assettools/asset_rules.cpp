/*
 * Provides string rules for the asset tools panel, with no state of their own. They cover where a
 * tool lies relative to the program's folders and the option captions that mark a tool found or
 * missing. They also turn a picked folder into an output path and add the archive extension to a
 * save name. Finally they choose which description file to rename and what the pack monitor does
 * on each tick after packing.
 */
#include "assettools/asset_rules.h"

#include "game/game_installation.h"
#include "platform/files/paths.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace assettools {

QString toolPath(Tool tool) {
    // Any set other than Set95, Game included, maps to the "96" folder.
    const QString setFolder = tool.set == ToolSet::Set95 ? u"95"_s : u"96"_s;
    const QString executable =
        tool.kind == ToolKind::Unpacker ? game::kUnpackerExecutable : game::kPackerExecutable;
    // For example, Set96 with Packer joins "96" with the packer's executable name.
    return files::join(setFolder, executable);
}

QString foundCaption(ToolSet set) {
    switch (set) {
    case ToolSet::Set95:
        return u"(3DM)9.5以下"_s;
    case ToolSet::Set96:
        return u"(3DM)9.6以上"_s;
    case ToolSet::Game:
        break;
    }
    // Game breaks out of the switch to reach this return, as any value outside the listed cases
    // would.
    return u"游戏自带"_s;
}

QString missingCaption(ToolSet set) {
    // The panel compares an option's text against these two captions to tell whether its tool was
    // found.
    return foundCaption(set) + u"[!]"_s;
}

bool endsWithSeparator(const QString& text) {
    // Trimming means trailing blanks do not hide a final separator.
    return text.trimmed().endsWith(QDir::separator());
}

QString unpackOutputFolder(const QString& picked) {
    if (endsWithSeparator(picked))
        return picked + u"unpacker"_s;
    return files::join(picked, u"unpacker"_s);
}

QString packOutputFolder(const QString& picked) {
    // A picked "D:\Mods" becomes "D:\Mods\", so the save name can be appended to it directly.
    return picked + QDir::separator();
}

QString withArchiveExtension(const QString& saveName, ArchiveFormat format) {
    return saveName + (format == ArchiveFormat::Pak ? u".pak"_s : u".modpak"_s);
}

QString descriptionFileToRename(const QStringList& descriptionFiles) {
    // A match in any letter case, such as "PAK.ModInfo", means no rename is needed.
    for (const QString& name : descriptionFiles)
        if (name.compare(kPackedDescriptionName, Qt::CaseInsensitive) == 0)
            return QString();
    // No description file gives an empty name, which the caller reads as nothing to rename.
    return descriptionFiles.isEmpty() ? QString() : descriptionFiles.first();
}

FinishingStep finishingStep(const QString& outputPath, bool openFolder) {
    // The open-folder choice is checked first, so with it off the path is never looked at.
    if (!openFolder)
        return FinishingStep::Stop;
    // For example, "D:\Out\x" gets CutBack on one tick, becomes "D:\Out\" and gets OpenFolder on
    // the next.
    if (endsWithSeparator(outputPath))
        return FinishingStep::OpenFolder;
    // A path such as "abc" has no separator to reach by cutting, so it stops.
    if (!outputPath.contains(QDir::separator()))
        return FinishingStep::Stop;
    return FinishingStep::CutBack;
}

} // namespace assettools
