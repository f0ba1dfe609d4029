/*
 * Checks two helpers in game/mod_sources through tables of cases. One turns a folder listing and a
 * file listing into the entries the game loads; the other derives the Steam workshop content
 * folder from a game root, or reports none. Each table row runs in a loop, and its input is
 * attached to the failure message.
 */
#include "game/mod_sources.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The cases pin the rule. Folders come first, then files, each in the order given and unsorted
// ("B" stays before "a"). Names starting with "_" or "." are dropped from both lists. A file stays
// only if it ends in lowercase ".pak", so "y.PAK", "x.pak.bak", "old.modpak" and a bare "pak" are
// dropped.
TEST(ModSources, TodaysListHoldsFoldersThenExactCasePaksTheGameLoads) {
    const struct {
        QStringList folders;
        QStringList files;
        QStringList entries;
    } cases[] = {
        {{}, {}, {}},
        {{u"B"_s, u"a"_s, u"_off"_s, u".git"_s},
         {u"x.pak"_s, u"y.PAK"_s, u"old.modpak"_s, u"m.modinfo"_s, u"readme.txt"_s,
          u"_hidden.pak"_s, u".secret.pak"_s, u"z.pak"_s},
         {u"B"_s, u"a"_s, u"x.pak"_s, u"z.pak"_s}},
        // A folder named like an archive is one folder entry; listing order kept.
        {{u"zeta.pak"_s, u"Alpha"_s},
         {u"b.pak"_s, u"a.pak"_s},
         {u"zeta.pak"_s, u"Alpha"_s, u"b.pak"_s, u"a.pak"_s}},
        {{u"中文 MOD"_s},
         {u"[汉化].pak"_s, u"x.pak.bak"_s, u"pak"_s},
         {u"中文 MOD"_s, u"[汉化].pak"_s}},
    };
    // The expected entries, joined with commas, label the failing row.
    for (const auto& c : cases)
        EXPECT_EQ(game::todaysModEntries(c.folders, c.files), c.entries)
            << c.entries.join(u',').toStdString();
}

// A game folder directly under steamapps/common maps to workshop/content/211820 in the same
// library. This holds whatever the case of steamapps, a trailing separator or the game folder's
// name. Any other root gives nullopt, including common itself and an empty string.
TEST(ModSources, WorkshopFolderOfTheSteamLibrary) {
    // Both the native root and the expected folder go through this, so the comparison holds
    // whichever separator the platform uses.
    const auto native = [](const QString& path) { return QDir::toNativeSeparators(path); };
    const struct {
        QString root;
        std::optional<QString> workshop;
    } cases[] = {
        {u"C:/Program Files (x86)/Steam/SteamApps/common/Starbound"_s,
         u"C:/Program Files (x86)/Steam/SteamApps/workshop/content/211820"_s},
        {native(u"D:/SteamLibrary/steamapps/common/Starbound/"_s),
         u"D:/SteamLibrary/steamapps/workshop/content/211820"_s},
        {u"/home/deck/.local/share/Steam/steamapps/common/Starbound"_s,
         u"/home/deck/.local/share/Steam/steamapps/workshop/content/211820"_s},
        {u"/games/steamapps/common/Starbound - Unstable"_s,
         u"/games/steamapps/workshop/content/211820"_s},
        // Outside a Steam library: GOG, a copy, a folder merely named common.
        {u"C:/GOG Games/Starbound"_s, std::nullopt},
        {u"/home/u/GOG Games/Starbound/game"_s, std::nullopt},
        {u"/home/u/common/Starbound"_s, std::nullopt},
        {u"/steamapps/common"_s, std::nullopt},
        {QString(), std::nullopt},
    };
    for (const auto& c : cases) {
        const auto found = game::workshopContentFolder(c.root);
        // ASSERT ends the test on a presence mismatch, so the dereference below never runs on an
        // empty optional.
        ASSERT_EQ(found.has_value(), c.workshop.has_value()) << c.root.toStdString();
        if (found) {
            EXPECT_EQ(*found, native(*c.workshop)) << c.root.toStdString();
        }
    }
}

} // namespace
