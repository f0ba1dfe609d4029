#include "journal/journal.h"

#include "test_files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// The journal over real folders: a commit cut off anywhere is finished by the
// next start in the direction the disk allows, and nothing of the old state
// is lost on the way.

namespace {

class JournalTest : public ::testing::Test {
protected:
    QString path(const QString& relative) const { return QDir(m_root.path()).filePath(relative); }
    bool exists(const QString& relative) const { return QFileInfo::exists(path(relative)); }
    QByteArray read(const QString& relative) const { return testfiles::read(path(relative)); }
    journal::Journal journal() const { return journal::Journal(path(QStringLiteral("journal"))); }

    // A restore's shape: the live folder set aside, the staged copy renamed
    // in, the old one moved into a kept entry.
    journal::Record restoreRecord() const {
        journal::Record record;
        record.operation = QStringLiteral("restore");
        record.gameRoot = m_root.path();
        record.title = QStringLiteral("还原");
        record.scratch = {path(QStringLiteral("storage/.player.new"))};
        record.commit = {
            {path(QStringLiteral("storage/player")), path(QStringLiteral("storage/.player.old"))},
            {path(QStringLiteral("storage/.player.new")), path(QStringLiteral("storage/player"))}};
        record.finish = {{journal::FinishStep::Kind::Move,
                          path(QStringLiteral("storage/.player.old")),
                          path(QStringLiteral("Backup/kept/player"))}};
        record.keptWhere = path(QStringLiteral("Backup/kept"));
        return record;
    }

    void SetUp() override {
        ASSERT_TRUE(testfiles::write(path(QStringLiteral("storage/player/a.player")), "old"));
        ASSERT_TRUE(testfiles::write(path(QStringLiteral("storage/.player.new/a.player")), "new"));
    }

    // What a record on disk says, changed as a crash at that point would
    // have left it.
    void rewritePhase(const QString& recordFile, const QByteArray& from, const QByteArray& to) {
        QByteArray text = testfiles::read(recordFile);
        text.replace("\"phase\": \"" + from + "\"", "\"phase\": \"" + to + "\"");
        ASSERT_TRUE(testfiles::write(recordFile, text));
    }

    QTemporaryDir m_root;
};

TEST_F(JournalTest, aWholeOperationLeavesTheNewStateTheKeptOldOneAndNoRecord) {
    journal::Journal j = journal();
    journal::Record record = restoreRecord();
    ASSERT_TRUE(j.begin(record).ok);
    EXPECT_EQ(j.unfinished().size(), 1);
    ASSERT_TRUE(j.commit(record).ok);
    ASSERT_TRUE(j.finish(record).ok);
    EXPECT_EQ(read(QStringLiteral("storage/player/a.player")), "new");
    EXPECT_EQ(read(QStringLiteral("Backup/kept/player/a.player")), "old");
    EXPECT_FALSE(exists(QStringLiteral("storage/.player.old")));
    EXPECT_FALSE(exists(QStringLiteral("storage/.player.new")));
    EXPECT_TRUE(j.unfinished().isEmpty());
}

TEST_F(JournalTest, aRenameThatFailsUndoesTheOnesBeforeItAndTheScratch) {
    journal::Journal j = journal();
    journal::Record record = restoreRecord();
    // The second rename's target is taken again (something recreated it).
    record.commit.append(
        {path(QStringLiteral("storage/universe")), path(QStringLiteral("storage/taken"))});
    ASSERT_TRUE(testfiles::write(path(QStringLiteral("storage/universe/u")), "u"));
    ASSERT_TRUE(testfiles::write(path(QStringLiteral("storage/taken/t")), "t"));
    ASSERT_TRUE(j.begin(record).ok);
    const journal::Result result = j.commit(record);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.failure.error, std::errc::file_exists);
    EXPECT_TRUE(result.notPutBack.isEmpty());
    EXPECT_EQ(read(QStringLiteral("storage/player/a.player")), "old");
    EXPECT_EQ(read(QStringLiteral("storage/universe/u")), "u");
    EXPECT_FALSE(exists(QStringLiteral("storage/.player.old")));
    EXPECT_FALSE(exists(QStringLiteral("storage/.player.new")));
    EXPECT_TRUE(j.unfinished().isEmpty());
}

// Each point a kill can leave the commit at, as the disk and the record show
// it, and where the next start takes it.
TEST_F(JournalTest, theNextStartFinishesACutOffOperationTheWayTheDiskAllows) {
    struct Case {
        const char* name;
        int renamesDone;    // of the two renames of the commit
        const char* phase;  // as the record was last written
        bool rolledForward; // where the recovery must take it
    };
    const Case cases[] = {
        {"before the commit", 0, "prepare", false},
        {"committing, nothing renamed", 0, "commit", false},
        {"committing, the live folder set aside", 1, "commit", false},
        {"committing, every rename done", 2, "commit", true},
        {"finishing", 2, "finish", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(path(QStringLiteral("storage"))).removeRecursively();
        QDir(path(QStringLiteral("Backup"))).removeRecursively();
        SetUp();
        journal::Journal j = journal();
        journal::Record record = restoreRecord();
        ASSERT_TRUE(j.begin(record).ok);
        rewritePhase(record.file, "prepare", c.phase);
        for (int i = 0; i < c.renamesDone; ++i)
            ASSERT_TRUE(QDir().rename(record.commit[i].from, record.commit[i].to));

        const QStringList told = j.recover(m_root.path());
        ASSERT_EQ(told.size(), 1);
        EXPECT_TRUE(j.unfinished().isEmpty());
        EXPECT_FALSE(exists(QStringLiteral("storage/.player.old")));
        EXPECT_FALSE(exists(QStringLiteral("storage/.player.new")));
        if (c.rolledForward) {
            EXPECT_EQ(read(QStringLiteral("storage/player/a.player")), "new");
            EXPECT_EQ(read(QStringLiteral("Backup/kept/player/a.player")), "old");
            EXPECT_TRUE(told.first().contains(QStringLiteral("已把它完成")))
                << told.first().toStdString();
        } else {
            EXPECT_EQ(read(QStringLiteral("storage/player/a.player")), "old");
            EXPECT_FALSE(exists(QStringLiteral("Backup")));
            EXPECT_TRUE(told.first().contains(QStringLiteral("已撤销")))
                << told.first().toStdString();
        }
    }
}

TEST_F(JournalTest, recoveryLeavesTheRecordsOfOtherGameFoldersAlone) {
    journal::Journal j = journal();
    journal::Record record = restoreRecord();
    record.gameRoot = path(QStringLiteral("another game"));
    ASSERT_TRUE(j.begin(record).ok);
    EXPECT_TRUE(j.recover(m_root.path()).isEmpty());
    EXPECT_TRUE(exists(QStringLiteral("storage/.player.new")));
    EXPECT_EQ(j.recover().size(), 1); // at start-up every record is finished
    EXPECT_FALSE(exists(QStringLiteral("storage/.player.new")));
}

TEST_F(JournalTest, aMoveCutOffAfterItsCopyWasRenamedInPlaceOnlyRemovesTheSource) {
    journal::Journal j = journal();
    journal::Record record = restoreRecord();
    ASSERT_TRUE(j.begin(record).ok);
    ASSERT_TRUE(j.commit(record).ok);
    // The copy of a move between volumes is whole at its target; the source
    // was being removed when the program ended.
    ASSERT_TRUE(testfiles::write(path(QStringLiteral("Backup/kept/player/a.player")), "old"));
    QFile::remove(path(QStringLiteral("storage/.player.old/a.player")));
    ASSERT_EQ(j.recover().size(), 1);
    EXPECT_EQ(read(QStringLiteral("Backup/kept/player/a.player")), "old");
    EXPECT_FALSE(exists(QStringLiteral("storage/.player.old")));
}

TEST_F(JournalTest, aRecordThatCannotBeReadWasNeverBegunAndIsDropped) {
    ASSERT_TRUE(testfiles::write(path(QStringLiteral("journal/x.journal")), "{ not json"));
    journal::Journal j = journal();
    EXPECT_TRUE(j.recover().isEmpty());
    EXPECT_FALSE(exists(QStringLiteral("journal/x.journal")));
    EXPECT_EQ(read(QStringLiteral("storage/player/a.player")), "old");
}

} // namespace
