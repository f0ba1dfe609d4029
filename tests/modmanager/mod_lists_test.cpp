#include "modmanager/mod_lists.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(ModLists, PackedNameNeedsExactCaseExtension) {
    const struct {
        QString name;
        bool packed;
    } cases[] = {
        {u"x.modpak"_s, true},  {u"中文字体.modpak"_s, true}, {u"[中文字体].modpak"_s, true},
        {u"y.MODPAK"_s, false}, {u"y.Modpak"_s, false},       {u"x.modpak.bak"_s, false},
        {u"xmodpak"_s, false},  {u"x.pak"_s, false},          {u"readme.txt"_s, false},
        {QString(), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(modlists::isPackedModName(c.name), c.packed) << c.name.toStdString();
}

TEST(ModLists, FoldersFirstThenPackedFilesInListingOrder) {
    const struct {
        QStringList folders;
        QStringList files;
        QStringList entries;
    } cases[] = {
        {{}, {}, {}},
        {{u"B"_s, u"a"_s},
         {u"x.modpak"_s, u"y.MODPAK"_s, u"readme.txt"_s},
         {u"B"_s, u"a"_s, u"x.modpak"_s}},
        // Listing order is kept, never sorted.
        {{u"zeta"_s, u"Alpha"_s},
         {u"b.modpak"_s, u"a.modpak"_s},
         {u"zeta"_s, u"Alpha"_s, u"b.modpak"_s, u"a.modpak"_s}},
        // A folder named like a packed MOD is one folder entry.
        {{u"f.modpak"_s}, {}, {u"f.modpak"_s}},
        {{u"."_s, u".."_s, u"m"_s}, {}, {u"m"_s}},
        {{}, {u"only.txt"_s}, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(modlists::modEntries(c.folders, c.files), c.entries)
            << c.entries.join(u',').toStdString();
}

TEST(ModLists, PatternCharactersAreRecognised) {
    EXPECT_TRUE(modlists::looksLikePattern(u"*.modpak"_s));
    EXPECT_TRUE(modlists::looksLikePattern(u"a?.modpak"_s));
    EXPECT_FALSE(modlists::looksLikePattern(u"[中文字体].modpak"_s));
    EXPECT_FALSE(modlists::looksLikePattern(u"plain name"_s));
}

} // namespace
