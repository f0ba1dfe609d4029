#include "fake_desktop_services.h"
#include "game/game_installation.h"
#include "journal/journal.h"
#include "modinstall/install_staging.h"
#include "modmanager/mod_moves.h"
#include "named_process.h"
#include "platform/files/rename_no_replace.h"
#include "test_files.h"

#include <QDir>
#include <QTemporaryDir>
#include <cerrno>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

QStringList everything(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

class ModMoves : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(testfiles::write(root(u"linux/starbound"_s), "x"));
        ASSERT_TRUE(testfiles::write(root(u"mods/Lamps/_metadata"_s), "lamps"));
        ASSERT_TRUE(testfiles::write(root(u"mods/Lamps/items/a.item"_s), "a"));
        QDir().mkpath(root(u"modsbak"_s));
    }
    void TearDown() override { files::native::setRenameFault({}); }
    QString root(const QString& relative = QString()) const {
        return relative.isEmpty() ? m_root.path() : m_root.filePath(relative);
    }
    modmoves::GameRunning gameRunning() {
        m_services.realProcesses = true;
        return [this] {
            return game::savesInUse(game::Installation::read(root(), game::Platform::Linux),
                                    m_services);
        };
    }
    // Every rename between the two MOD folders answers EXDEV, as between two disks.
    static void twoVolumes() {
        files::native::setRenameFault(
            [](const std::filesystem::path& from, const std::filesystem::path& to) {
                return from.parent_path().filename() != to.parent_path().filename() ? EXDEV : 0;
            });
    }

    QTemporaryDir m_root;
    QTemporaryDir m_journalFolder;
    journal::Journal m_journal{m_journalFolder.path()};
    FakeDesktopServices m_services;
};

// The game started after the player's question (or during a copy between
// volumes): the step that would change the MOD folders is refused, and
// nothing is left of the attempt.
TEST_F(ModMoves, TheGameStartingBeforeTheSwitchRefusesIt) {
#ifdef Q_OS_WIN
    GTEST_SKIP() << "the game of this fixture is a Linux one";
#endif
    const QTemporaryDir processFolder;
    const NamedProcess game(processFolder, u"starbound"_s);
    ASSERT_GT(game.id(), 0);
    twoVolumes();
    const struct {
        const char* what;
        std::function<modmoves::Result()> run;
    } cases[] = {
        {"move across volumes",
         [&] {
             return modmoves::moveMod(m_journal, root(), u"停用「Lamps」"_s, root(u"mods/Lamps"_s),
                                      root(u"modsbak/Lamps"_s), gameRunning());
         }},
        {"delete for good",
         [&] {
             return modmoves::deleteForGood(m_journal, root(), u"删除「Lamps」"_s,
                                            root(u"mods/Lamps"_s), gameRunning());
         }},
    };
    for (const auto& c : cases) {
        const modmoves::Result result = c.run();
        EXPECT_TRUE(result.refusedWhileGameRuns) << c.what;
        EXPECT_EQ(everything(root(u"mods"_s)), QStringList{u"Lamps"_s}) << c.what;
        EXPECT_EQ(testfiles::read(root(u"mods/Lamps/items/a.item"_s)), "a") << c.what;
        EXPECT_EQ(everything(root(u"modsbak"_s)), QStringList()) << c.what;
        EXPECT_TRUE(m_journal.unfinished().isEmpty()) << c.what;
    }
}

// A move between volumes whose copy is in place but whose source cannot be
// deleted whole would leave the MOD twice: it is refused before any copy.
TEST_F(ModMoves, AcrossVolumesASourceThatCannotGoIsRefusedFirst) {
    ASSERT_TRUE(QFile::setPermissions(root(u"mods/Lamps/items/a.item"_s), QFile::ReadOwner));
    twoVolumes();
    const modmoves::Result result = modmoves::moveMod(
        m_journal, root(), u"停用「Lamps」"_s, root(u"mods/Lamps"_s), root(u"modsbak/Lamps"_s), {});
    EXPECT_FALSE(result.ok());
    EXPECT_EQ(result.outcome.error, std::errc::permission_denied);
    EXPECT_EQ(result.outcome.failedPath,
              QDir::toNativeSeparators(root(u"mods/Lamps/items/a.item"_s)));
    EXPECT_EQ(everything(root(u"modsbak"_s)), QStringList());
    EXPECT_EQ(testfiles::read(root(u"mods/Lamps/_metadata"_s)), "lamps");
}

// A modsbak that cannot be made (a file of that name lies there) is told as
// what it is, not as a MOD of the same name already there.
TEST_F(ModMoves, AFolderThatCannotBeMadeIsNoNameClash) {
    ASSERT_TRUE(QDir(root(u"modsbak"_s)).removeRecursively());
    ASSERT_TRUE(testfiles::write(root(u"modsbak"_s), "a file"));
    const modmoves::Result result = modmoves::moveMod(
        m_journal, root(), u"停用「Lamps」"_s, root(u"mods/Lamps"_s), root(u"modsbak/Lamps"_s), {});
    EXPECT_FALSE(result.ok());
    EXPECT_NE(result.outcome.error, std::errc::file_exists);
    EXPECT_EQ(result.outcome.failedPath, QDir::toNativeSeparators(root(u"modsbak"_s)));
    EXPECT_EQ(testfiles::read(root(u"mods/Lamps/_metadata"_s)), "lamps");
}

// An install cut off between unpacking and its record leaves a staging
// folder that nothing names; one an unfinished record names is the journal's.
TEST_F(ModMoves, StaleStagingsAreRemovedAndRecordedOnesKept) {
    ASSERT_TRUE(testfiles::write(root(u".quillmere-install-stale/new/0/x/_metadata"_s), "x"));
    ASSERT_TRUE(testfiles::write(root(u".quillmere-install-recorded/new/0/y/_metadata"_s), "y"));
    journal::Record record;
    record.operation = u"install"_s;
    record.gameRoot = root();
    record.scratch = {root(u".quillmere-install-recorded"_s)};
    ASSERT_TRUE(m_journal.begin(record).ok);
    modinstall::removeStaleStagings(m_journal, root());
    EXPECT_EQ(everything(root()),
              (QStringList{u".quillmere-install-recorded"_s, u"linux"_s, u"mods"_s, u"modsbak"_s}));
    // The next start rolls the recorded one back, and that removes it too.
    m_journal.recover(root());
    EXPECT_EQ(everything(root()), (QStringList{u"linux"_s, u"mods"_s, u"modsbak"_s}));
}

} // namespace
