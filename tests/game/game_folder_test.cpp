/*
 * Checks game::GameFolder, which holds the player's chosen game folder as text and the
 * installation read from it. setText and setFolder choose a folder, kFolderPlaceholder standing
 * for none; changed is emitted only when the folder differs, and after the new installation is
 * read; reread takes in what changed on disk without emitting changed; installationOrAsk asks the
 * player to choose when nothing is chosen. The fixture builds game folders in a temporary folder
 * and records in seen the installation root read at each changed.
 */
#include "fake_desktop_services.h"
#include "game/game_folder.h"
#include "test_files.h"
#include "todays_game.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class GameFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The connection ends with folder, a member of the fixture.
        QObject::connect(&folder, &game::GameFolder::changed, [this] {
            // Whoever hears of the change finds the new folder read already.
            const auto& installation = folder.installation();
            seen << (installation ? installation->root() : u"<none>"_s);
        });
    }
    QString path(const QString& relative) const {
        // Cleaned so comparisons with read paths do not depend on "." or doubled separators.
        return QDir::cleanPath(m_dir.filePath(relative));
    }
    // Today's game in the folder, its MODs where its boot file says.
    void makeTodaysGame(const QString& folder, const QByteArray& bootFile = {}) const {
        // The start file's content does not matter; only its presence in the platform's place is
        // checked.
        ASSERT_TRUE(testfiles::write(path(folder + u'/' + todaysgame::kStartFile), "game"));
        // With no boot file given, none is written.
        if (!bootFile.isEmpty()) {
            ASSERT_TRUE(testfiles::write(
                path(folder + u'/' + todaysgame::inPlatformFolder(u"sbinit.config"_s)), bootFile));
        }
    }

    QTemporaryDir m_dir;
    game::GameFolder folder;
    QStringList seen; // the root read at each change, in order
};

// Only the exact placeholder means no folder: a trailing space, or even an empty string, is a
// chosen folder, and the text is always kept as given.
TEST_F(GameFolderTest, PlaceholderIsNoFolderAndAnyOtherTextIsOne) {
    const struct {
        QString text;
        bool chosen;
    } cases[] = {
        {game::kFolderPlaceholder, false},
        {u"C:\\Program Files (x86)\\Star bound 星界"_s, true},
        {game::kFolderPlaceholder + u' ', true}, // only the exact text stands for none
        {QString(), true},
    };
    for (const auto& c : cases) {
        folder.setText(c.text);
        EXPECT_EQ(folder.isChosen(), c.chosen) << qPrintable(c.text);
        EXPECT_EQ(folder.text(), c.text);
        EXPECT_EQ(folder.installation().has_value(), c.chosen) << qPrintable(c.text);
        EXPECT_EQ(folder.folder(), c.chosen ? std::optional(c.text) : std::nullopt);
    }
    // Choosing none writes the placeholder back as the text.
    folder.setFolder(std::nullopt);
    EXPECT_EQ(folder.text(), game::kFolderPlaceholder);
    // The one spelling: what option.ini holds for no folder.
    EXPECT_EQ(game::kFolderPlaceholder, config::kGamePath.defaultValue);
}

TEST_F(GameFolderTest, ChangedOnceForEachOtherFolderAndNeverForTheSame) {
    const QString a = path(u"a"_s);
    const QString b = path(u"b"_s);
    folder.setText(game::kFolderPlaceholder); // none, as at start
    folder.setText(a);
    folder.setText(a);
    folder.setFolder(a);
    folder.setText(b);
    folder.setText(game::kFolderPlaceholder);
    folder.setFolder(std::nullopt);
    folder.setFolder(a);
    EXPECT_EQ(seen, (QStringList{a, b, u"<none>"_s, a}));
}

TEST_F(GameFolderTest, InstallationIsReadWhenTheFolderChanges) {
    // The boot file lies in the platform folder, so "../my mods/" resolves to today/my mods.
    makeTodaysGame(u"today"_s, R"({ "assetDirectories" : [ "../assets/", "../my mods/" ],
                                    "storageDirectory" : "../storage/" })");
    // A folder with only player/ is read as the 2014 layout, its MODs in beta/mods.
    ASSERT_TRUE(QDir().mkpath(path(u"beta/player"_s)));
    folder.setFolder(path(u"today"_s));
    ASSERT_TRUE(folder.installation());
    EXPECT_EQ(folder.installation()->layout(), game::Layout::Today);
    EXPECT_EQ(QDir::cleanPath(folder.installation()->modsFolder()), path(u"today/my mods"_s));
    // layoutOr gives the installation's layout, and only with none chosen the fallback.
    EXPECT_EQ(folder.layoutOr(game::Layout::Beta2014), game::Layout::Today);

    folder.setFolder(path(u"beta"_s));
    EXPECT_EQ(folder.installation()->layout(), game::Layout::Beta2014);
    EXPECT_EQ(QDir::cleanPath(folder.installation()->modsFolder()), path(u"beta/mods"_s));

    folder.setFolder(std::nullopt);
    EXPECT_EQ(folder.layoutOr(game::Layout::Today), game::Layout::Today);
    EXPECT_EQ(folder.layoutOr(game::Layout::Beta2014), game::Layout::Beta2014);
}

// What changes on disk shows only once the folder is read again, and the
// reading announces no other folder.
TEST_F(GameFolderTest, RereadTakesWhatChangedOnDisk) {
    makeTodaysGame(u"game"_s, R"({ "assetDirectories" : [ "../assets/", "../mods/" ],
                                   "storageDirectory" : "../storage/" })");
    folder.setFolder(path(u"game"_s));
    seen.clear();
    // The second write adds ../more/; modFolders here leaves out ../assets/, so two entries give
    // one and three give two.
    makeTodaysGame(u"game"_s, R"({ "assetDirectories" : [ "../assets/", "../mods/", "../more/" ],
                                   "storageDirectory" : "../storage/" })");
    // Still the count read at setFolder: the change is not seen yet.
    EXPECT_EQ(folder.installation()->modFolders().size(), 1);
    folder.reread();
    ASSERT_EQ(folder.installation()->modFolders().size(), 2);
    EXPECT_EQ(QDir::cleanPath(folder.installation()->modFolders()[1]), path(u"game/more"_s));
    // Rereading the same folder emits no changed.
    EXPECT_EQ(seen, QStringList());

    folder.setFolder(std::nullopt);
    // With no folder chosen, reread leaves no installation.
    folder.reread();
    EXPECT_FALSE(folder.installation());
}

// The player's choice stands: a folder whose game went away (uninstalled,
// emptied, removed) is still the chosen one, read as what it now holds.
TEST_F(GameFolderTest, FolderThatStopsBeingAGameFolderStaysChosen) {
    // No boot file, only storage/ beside the start file, and the folder still reads as today's
    // layout.
    makeTodaysGame(u"game"_s);
    ASSERT_TRUE(QDir().mkpath(path(u"game/storage"_s)));
    folder.setFolder(path(u"game"_s));
    ASSERT_EQ(folder.installation()->layout(), game::Layout::Today);
    seen.clear();

    ASSERT_TRUE(QDir(path(u"game"_s)).removeRecursively());
    // The folder is gone; it stays chosen and reads as the 2014 layout, its mods folder game/mods.
    folder.reread();
    EXPECT_EQ(folder.folder(), std::optional(path(u"game"_s)));
    ASSERT_TRUE(folder.installation());
    EXPECT_EQ(folder.installation()->layout(), game::Layout::Beta2014);
    EXPECT_EQ(QDir::cleanPath(folder.installation()->modsFolder()), path(u"game/mods"_s));
    EXPECT_FALSE(game::showsTheGame(*folder.folder()));
    EXPECT_EQ(seen, QStringList());
    // Reading made nothing there.
    EXPECT_FALSE(QFileInfo::exists(path(u"game"_s)));
}

// With none chosen, installationOrAsk gives nothing and shows exactly one message.
TEST_F(GameFolderTest, InstallationOrAskTellsThePlayerToChooseFirst) {
    FakeDesktopServices services;
    EXPECT_FALSE(folder.installationOrAsk(services));
    EXPECT_EQ(services.messageTexts(), QStringList{u"请选择游戏路径！"_s});

    services.messages.clear();
    // The folder need not exist: once one is chosen, an installation is returned and no message
    // shown.
    folder.setFolder(path(u"game"_s));
    const auto installation = folder.installationOrAsk(services);
    ASSERT_TRUE(installation);
    EXPECT_EQ(QDir::cleanPath(installation->root()), path(u"game"_s));
    EXPECT_EQ(services.messageTexts(), QStringList());
}

} // namespace
