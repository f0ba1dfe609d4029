#pragma once

#include <QString>
#include <QStringList>
#include <array>

// The rules of the asset archive tools: where the two tool sets lie, how the
// picked folders become output paths, the archive name, the description file
// a MODPAK needs, and when the pack monitor opens its folder.
namespace assettools {

// The program's own two sets, and the game's own tools when the game folder
// holds them.
enum class ToolSet { Set95, Set96, Game };
enum class ToolKind { Unpacker, Packer };

struct Tool {
    ToolSet set;
    ToolKind kind;
};

// Detection order: the 96 tools come after the 95 ones, so when both exist
// the 96 option ends up selected.
inline constexpr std::array<Tool, 4> kDetectionOrder{{
    {ToolSet::Set95, ToolKind::Unpacker},
    {ToolSet::Set96, ToolKind::Unpacker},
    {ToolSet::Set95, ToolKind::Packer},
    {ToolSet::Set96, ToolKind::Packer},
}};

// 95\asset_unpacker.exe and its three siblings, relative to the program's
// folders (the program's own sets only).
QString toolPath(Tool tool);

// An option's caption without "[!]" is the record that its tool was found.
QString foundCaption(ToolSet set);
QString missingCaption(ToolSet set);

// The unpack output: "unpacker" inside the picked folder; a picked root
// already ends with its separator.
QString unpackOutputFolder(const QString& picked);
// The pack output box: the picked folder with a separator always added.
QString packOutputFolder(const QString& picked);

enum class ArchiveFormat { Pak, Modpak };
// The extension is appended to whatever the save name holds, so a second job
// on "MyMod.pak" writes "MyMod.pak.pak".
QString withArchiveExtension(const QString& saveName, ArchiveFormat format);

// The name a MODPAK's description file must carry.
inline const QString kPackedDescriptionName = QStringLiteral("pak.modinfo");
// Of the top-level description files in listing order, the one to rename to
// "pak.modinfo": the first, or none when one of them already has that name
// (in any case, as the Windows file system sees it).
QString descriptionFileToRename(const QStringList& descriptionFiles);

// What the pack monitor does on a tick after the packer has ended.
enum class FinishingStep {
    OpenFolder, // the output path ends with a separator: open it, stop
    CutBack,    // drop the path's last character, look again next tick
    Stop,       // stop without opening anything
};
// An output path with no separator at all could only be cut to nothing, so it
// stops at once rather than ticking on.
FinishingStep finishingStep(const QString& outputPath, bool openFolder);

// True when text, ignoring blanks at either end, ends with the native separator.
bool endsWithSeparator(const QString& text);

} // namespace assettools
