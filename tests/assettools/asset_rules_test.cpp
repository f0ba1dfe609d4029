/*
 * Checks the helpers in asset_rules against tables of expected values: tool paths and captions for
 * each tool set, the folders that unpacking and packing write into, archive names, which
 * description file gets renamed, and what follows a finished run. Each table writes its paths with
 * "/" and passes them through native(), so one table holds on every system. A failing row prints
 * its input, which shows which case broke.
 */
#include "assettools/asset_rules.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace assettools;

namespace {

// Writes paths with "/" and turns them native, so the table reads the same
// on every system.
QString native(const QString& path) {
    return QDir::toNativeSeparators(path);
}

TEST(AssetRules, ToolPathsRelativeToTheProgramFolders) {
    // Each tool set and tool kind pair gives a path relative to the program folders: the set picks
    // the subfolder and the kind picks the file name.
    EXPECT_EQ(toolPath({ToolSet::Set95, ToolKind::Unpacker}), native(u"95/asset_unpacker.exe"_s));
    EXPECT_EQ(toolPath({ToolSet::Set96, ToolKind::Unpacker}), native(u"96/asset_unpacker.exe"_s));
    EXPECT_EQ(toolPath({ToolSet::Set95, ToolKind::Packer}), native(u"95/asset_packer.exe"_s));
    EXPECT_EQ(toolPath({ToolSet::Set96, ToolKind::Packer}), native(u"96/asset_packer.exe"_s));
    // A missing tool set's caption is its found caption with "[!]" added to the end.
    EXPECT_EQ(missingCaption(ToolSet::Set95), foundCaption(ToolSet::Set95) + u"[!]"_s);
    EXPECT_EQ(missingCaption(ToolSet::Set96), foundCaption(ToolSet::Set96) + u"[!]"_s);
}

TEST(AssetRules, UnpackOutputIsUnpackerInsideThePickedFolder) {
    const struct {
        QString picked;
        QString output;
    } cases[] = {
        {u"/work"_s, u"/work/unpacker"_s},
        {u"/"_s, u"/unpacker"_s},                            // a root keeps one separator
        {u"/work/unpacker"_s, u"/work/unpacker/unpacker"_s}, // added to the pick, always
        {u"/my work 中文"_s, u"/my work 中文/unpacker"_s},
        {u"/work/ "_s, u"/work/ unpacker"_s}, // blanks are ignored only by the test
    };
    for (const auto& c : cases)
        EXPECT_EQ(unpackOutputFolder(native(c.picked)), native(c.output)) << c.picked.toStdString();
}

TEST(AssetRules, PackOutputAlwaysGetsASeparator) {
    EXPECT_EQ(packOutputFolder(native(u"/out"_s)), native(u"/out/"_s));
    // The separator is added even after a root, so "/" becomes "//".
    EXPECT_EQ(packOutputFolder(native(u"/"_s)), native(u"//"_s));
}

TEST(AssetRules, ExtensionIsAppendedToWhateverTheNameHolds) {
    EXPECT_EQ(withArchiveExtension(u"MyMod"_s, ArchiveFormat::Pak), u"MyMod.pak"_s);
    // An existing extension is not checked for, so "MyMod.pak" becomes "MyMod.pak.pak".
    EXPECT_EQ(withArchiveExtension(u"MyMod.pak"_s, ArchiveFormat::Pak), u"MyMod.pak.pak"_s);
    EXPECT_EQ(withArchiveExtension(u"MyMod.pak"_s, ArchiveFormat::Modpak), u"MyMod.pak.modpak"_s);
    EXPECT_EQ(withArchiveExtension(u" "_s, ArchiveFormat::Modpak), u" .modpak"_s);
}

// The first listed description file is chosen. An empty list gives an empty result, and so does
// any list that holds "pak.modinfo" in any letter case.
TEST(AssetRules, DescriptionFileToRename) {
    const struct {
        QStringList listed;
        QString rename;
    } cases[] = {
        {{}, QString()},
        {{u"mymod.modinfo"_s}, u"mymod.modinfo"_s},
        {{u"a.modinfo"_s, u"b.modinfo"_s}, u"a.modinfo"_s},
        {{u"A.MODINFO"_s}, u"A.MODINFO"_s},
        {{u"other.modinfo"_s, u"pak.modinfo"_s}, QString()},
        // The same file on Windows, where names differ only by case.
        {{u"a.modinfo"_s, u"PAK.modinfo"_s}, QString()},
        {{u"pak.modinfo"_s}, QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(descriptionFileToRename(c.listed), c.rename) << c.listed.join(u',').toStdString();
}

// A path ending in a separator opens its folder, and trailing blanks after the separator still
// count as ending in it. A path with a separator and other text after it is cut back. A path with
// no separator, or a call with openFolder false, stops.
TEST(AssetRules, FinishingStepAlwaysComesToAnEnd) {
    const struct {
        QString path;
        bool openFolder;
        FinishingStep step;
    } cases[] = {
        {u"/out/"_s, true, FinishingStep::OpenFolder},
        {u"//"_s, true, FinishingStep::OpenFolder},
        {u"/out/ "_s, true, FinishingStep::OpenFolder},
        {u"/out/partial"_s, true, FinishingStep::CutBack},
        {u"/"_s, true, FinishingStep::OpenFolder},
        {u"no-separator"_s, true, FinishingStep::Stop},
        {QString(), true, FinishingStep::Stop},
        {u"/out/"_s, false, FinishingStep::Stop},
        {u"/out/partial"_s, false, FinishingStep::Stop},
    };
    for (const auto& c : cases)
        EXPECT_EQ(finishingStep(native(c.path), c.openFolder), c.step) << c.path.toStdString();

    // Cut back a character per tick, a path reaches its folder.
    QString path = native(u"/out/partial name"_s);
    // The 100-tick cap ends the loop if CutBack never stops. Here "partial name" has 12
    // characters, so 12 chops reach "/out/".
    int ticks = 0;
    while (finishingStep(path, true) == FinishingStep::CutBack && ticks++ < 100)
        path.chop(1);
    EXPECT_EQ(path, native(u"/out/"_s));
    EXPECT_EQ(finishingStep(path, true), FinishingStep::OpenFolder);
}

} // namespace
