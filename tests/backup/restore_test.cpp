/*
 * Tests backup::restoreEntry against a temporary game folder laid out like a current installation,
 * with FakeDesktopServices answering the desktop calls and a rename hook that makes chosen renames
 * fail. Each test writes live saves and a backup entry, with a manifest where the entry depends on
 * one, restores the entry and checks three things: the live files, the folder the replaced content
 * was kept in (named kKept), and that folder's manifest. The failure tests take a sorted snapshot
 * of every file outside the journal before and after the restore. They read the journal to see
 * that nothing is left unfinished, or to finish a put-back the restore could not do.
 */
#include "backup/save_transactions.h"

#include "fake_desktop_services.h"
#include "game/backup_manifest.h"
#include "journal/journal.h"
#include "named_process.h"
#include "rename_fault.h"
#include "test_files.h"
#include "todays_game.h"

#include <QDir>
#include <QDirIterator>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

// The restore of each kind of entry over a real game folder of today's
// layout, and the failures that can only be made happen from inside: another
// volume, the game started during the copy, a put-back refused.

namespace {

using namespace Qt::StringLiterals;

class RestoreTest : public ::testing::Test {
protected:
    // Stops the test if the temporary folder could not be made. It then writes a file at the game
    // program's path in the platform folder and puts the journal inside the game folder, which is
    // why files() has to skip journal/.
    void SetUp() override {
        ASSERT_TRUE(m_game.isValid());
        write(todaysgame::inPlatformFolder(todaysgame::kGame), "game");
        m_services.setJournalFolder(path(u"journal"_s));
    }
    // The rename fault is set through a free function rather than held by the fixture, so it is
    // cleared after every test, including one that stopped at a failed assertion.
    void TearDown() override { files::native::setRenameFault({}); }

    QString path(const QString& relative) const { return QDir(m_game.path()).filePath(relative); }
    // Returns void because a gtest fatal assertion only leaves the function it is in; a failed
    // write stops this helper, and the test carries on to fail at its own checks.
    void write(const QString& relative, const QByteArray& content) const {
        ASSERT_TRUE(testfiles::write(path(relative), content));
    }
    QByteArray read(const QString& relative) const { return testfiles::read(path(relative)); }
    // Read again on every call, so a restore sees the installation as the test has written it by
    // then.
    game::Installation game() const { return game::Installation::read(m_game.path()); }

    // Passes the fixture's services in both service roles, the journal folder, a freshly read
    // installation, the entry's folder name under Backup and kKept as the name for the folder that
    // receives the live content. Copies go through CopyTree with an empty last argument.
    backup::SaveOperation restore(const QString& entry) {
        return backup::restoreEntry(
            m_services, m_services, m_services.journalFolder(), game(), entry, kKept,
            [this](const QString& from, const QString& to, const QString& linkFrom) {
                return m_services.CopyTree(from, to, linkFrom, {});
            });
    }

    // Every file below the game folder but the journal's, with its content.
    QStringList files() const {
        QStringList found;
        // Hidden entries are included so that a dot-named set-aside folder left in storage would
        // also show up in the snapshot.
        QDirIterator it(m_game.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            const QString relative = QDir(m_game.path()).relativeFilePath(file);
            // The journal's own records change with every restore, so keeping them would make
            // every before/after comparison differ.
            if (!relative.startsWith(u"journal/"_s))
                found << relative + u'=' + QString::fromUtf8(testfiles::read(file));
        }
        // Sorted so that two snapshots compare equal whatever order the directory iterator walks
        // in.
        found.sort();
        return found;
    }

    // The folder name under Backup that every restore in these tests keeps the replaced live
    // content in; the tests read the kept copies there.
    static inline const QString kKept = u"还原前_2026-12-14_9_0_0_0"_s;
    QTemporaryDir m_game;
    FakeDesktopServices m_services;
};

TEST_F(RestoreTest, anEntryKeptBeforeAnInstallPutsBackExactlyItsMod) {
    write(u"mods/Lamps/_metadata"_s, "new lamps");
    write(u"mods/Hats/_metadata"_s, "hats");
    write(u"Backup/安装前_1/mods/Lamps/_metadata"_s, "old lamps");
    // The manifest gives mods as the root but only mods/Lamps as an item, so Hats, though it lies
    // under the same root, is outside the entry.
    ASSERT_TRUE(game::writeBackupManifest(
        path(u"Backup/安装前_1"_s),
        {game::BackupKind::BeforeInstall, {u"mods"_s}, {u"mods/Lamps"_s}, {}}));

    const backup::SaveOperation result = restore(u"安装前_1"_s);

    // On failure the message shows the path the restore stopped at.
    ASSERT_TRUE(result.done()) << result.failure.failedPath.toStdString();
    EXPECT_EQ(read(u"mods/Lamps/_metadata"_s), "old lamps");
    EXPECT_EQ(read(u"mods/Hats/_metadata"_s), "hats");
    EXPECT_EQ(read(u"Backup/"_s + kKept + u"/mods/Lamps/_metadata"_s), "new lamps");
    // Only what was replaced is kept, so Hats, never touched, has no copy in the kept folder.
    EXPECT_FALSE(QFileInfo::exists(path(u"Backup/"_s + kKept + u"/mods/Hats"_s)));
    const auto kept = game::readBackupManifest(path(u"Backup/"_s + kKept));
    ASSERT_TRUE(kept);
    // The kept folder gets a manifest of its own, listing exactly the items that were replaced, so
    // it can be restored in turn.
    EXPECT_EQ(kept->items, QStringList{u"mods/Lamps"_s});
}

TEST_F(RestoreTest, anEntryOfSingleFilesKnownByItsManifestAloneLeavesTheOtherFiles) {
    write(u"storage/player/a.player"_s, "live a");
    write(u"storage/player/b.player"_s, "live b");
    // The entry holds player/a.player while the live file lies under storage/player; only the
    // manifest's root and item link the two, since the entry has no other record of where its
    // files belong.
    write(u"Backup/还原前_1/player/a.player"_s, "old a");
    ASSERT_TRUE(game::writeBackupManifest(
        path(u"Backup/还原前_1"_s),
        {game::BackupKind::SingleFiles, {u"player"_s}, {u"player/a.player"_s}, {}}));

    ASSERT_TRUE(restore(u"还原前_1"_s).done());
    EXPECT_EQ(read(u"storage/player/a.player"_s), "old a");
    EXPECT_EQ(read(u"storage/player/b.player"_s), "live b");
    // Only the file the manifest names is swapped: b.player stays live and gets no kept copy.
    EXPECT_EQ(read(u"Backup/"_s + kKept + u"/player/a.player"_s), "live a");
}

// The backup list on another drive than the saves: the switch stays a set of
// renames beside the saves, and only the kept folder is copied across.
TEST_F(RestoreTest, theKeptSavesCrossToAnotherVolumeOnlyAfterTheSwitch) {
    write(u"storage/player/a.player"_s, "live a");
    write(u"Backup/manual/player/a.player"_s, "old a");
    const QString backupRoot = path(u"Backup"_s);
    // Any rename with one side under Backup and the other outside it fails with EXDEV, as between
    // two drives. Renames that stay within storage, or within Backup, succeed.
    files::native::setRenameFault(
        [backupRoot](const std::filesystem::path& from, const std::filesystem::path& to) {
            const bool across = QString::fromStdString(from.string()).startsWith(backupRoot) !=
                                QString::fromStdString(to.string()).startsWith(backupRoot);
            return across ? EXDEV : 0;
        });

    const backup::SaveOperation result = restore(u"manual"_s);

    ASSERT_TRUE(result.done()) << result.failure.failedPath.toStdString();
    // Even with every cross-drive rename refused, nothing is reported as left aside.
    EXPECT_TRUE(result.keptAside.isEmpty());
    EXPECT_EQ(read(u"storage/player/a.player"_s), "old a");
    EXPECT_EQ(read(u"Backup/"_s + kKept + u"/player/a.player"_s), "live a");
    // Only player remains in storage, so neither a set-aside folder nor a copy folder is left
    // beside it.
    EXPECT_EQ(
        QDir(path(u"storage"_s)).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList{u"player"_s});
}

TEST_F(RestoreTest, theGameStartedDuringTheCopyStopsTheRestoreWithNothingChanged) {
    write(u"storage/player/a.player"_s, "live a");
    write(u"Backup/manual/player/a.player"_s, "old a");
    const QStringList before = files();
    QTemporaryDir programs;
    std::unique_ptr<NamedProcess> game;
    // Real process lookup is switched on so that the game check sees the process this test starts.
    m_services.realProcesses = true;
    // Starts one process under the game program's name after the first copied file; the null check
    // keeps later files from starting more.
    m_services.afterEachCopiedFile = [&] {
        if (!game)
            game = std::make_unique<NamedProcess>(programs, todaysgame::kGame);
    };

    const backup::SaveOperation result = restore(u"manual"_s);

    // Proves the process really started, so the GameRunning status comes from it and not from some
    // other cause.
    ASSERT_TRUE(game && game->id() > 0);
    EXPECT_EQ(result.status, backup::SaveOperation::Status::GameRunning);
    EXPECT_EQ(files(), before);
    // A restore stopped this way leaves no unfinished journal record for the next start to replay.
    EXPECT_TRUE(journal::Journal(path(u"journal"_s)).unfinished().isEmpty());
}

// The copy cannot take the live folder's place, and the live folder cannot
// go back either: the player is told where it lies, and the next start puts
// it back once it can.
TEST_F(RestoreTest, aPutBackThatFailsIsNamedAndFinishedByTheNextStart) {
    write(u"storage/player/a.player"_s, "live a");
    write(u"Backup/manual/player/a.player"_s, "old a");
    // Snapshot of the files before the restore; the test expects to find exactly these once
    // recovery has run.
    const QStringList before = files();
    {
        // Rename 1 sets the live folder aside, 2 would put the copy in its
        // place, 3 would put the live one back.
        auto count = std::make_shared<int>(0);
        files::native::setRenameFault(
            [count](const std::filesystem::path&, const std::filesystem::path&) {
                ++*count;
                // Only the second and third renames fail, with EACCES, so the live folder is set
                // aside and then stranded beside the copy.
                return *count == 2 || *count == 3 ? EACCES : 0;
            });
        const backup::SaveOperation result = restore(u"manual"_s);
        EXPECT_EQ(result.status, backup::SaveOperation::Status::CommitFailed);
        ASSERT_EQ(result.notPutBack.size(), 1);
        // The message names, in native separators, the hidden folder in storage where the live
        // saves now lie.
        EXPECT_TRUE(result.notPutBack.first().contains(
            QDir::toNativeSeparators(path(u"storage/.player.quillmere-replaced"_s))))
            << result.notPutBack.first().toStdString();
        // Cleared before recovery so that the put-back the journal replays can succeed.
        files::native::setRenameFault({});
    }
    // Recovery from the journal finishes the put-back and returns one message for it; afterwards
    // the files match the snapshot taken before the restore.
    const QStringList told = journal::Journal(path(u"journal"_s)).recover(m_game.path());
    ASSERT_EQ(told.size(), 1);
    EXPECT_EQ(files(), before);
}

} // namespace
