#include "backup/launch_backup.h"
#include "config/saved_settings.h"
#include "fake_desktop_services.h"
#include "game/backup_manifest.h"
#include "test_files.h"
#include "todays_game.h"

#include <QDir>
#include <QLabel>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <memory>
#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <sys/stat.h>
#endif

using namespace Qt::StringLiterals;

namespace {

// The file's number on its volume, which hard links share.
#ifdef Q_OS_WIN
quint64 inodeOf(const QString& path) {
    const HANDLE file = ::CreateFileW(
        reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(path).utf16()), 0,
        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return 0;
    BY_HANDLE_FILE_INFORMATION info{};
    const bool known = ::GetFileInformationByHandle(file, &info);
    ::CloseHandle(file);
    return known ? quint64(info.nFileIndexHigh) << 32 | info.nFileIndexLow : 0;
}
#else
ino_t inodeOf(const QString& path) {
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}
#endif

} // namespace

// The backup of the saves before each launch, on real folders: the entries
// it makes and keeps, the hard links that make an unchanged save cost
// nothing, and what the launch is told.
class AutomaticBackupTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void offOrWithoutSavesTheLaunchGoesOnUntouched();
    void keepsTheNewestEntriesAndLinksUnchangedFiles();
    void aFailedBackupLeavesNoEntryAndAsks_data();
    void aFailedBackupLeavesNoEntryAndAsks();
    void aFileChangingWhileCopiedIsCopiedAgainOnce_data();
    void aFileChangingWhileCopiedIsCopiedAgainOnce();
    void aPruneThatCannotDeleteIsToldAndTriedAgain();
    void progressShowsInTheFooterWhileTheLaunchWaits();

private:
    QString game(const QString& relative) const { return m_game->filePath(relative); }
    QStringList automaticEntries() const;
    QStringList everythingInBackup() const {
        return QDir(game(u"Backup"_s))
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }
    bool backUp() { return m_launchBackup->beforeLaunch(game::Installation::read(m_game->path())); }

    std::unique_ptr<QTemporaryDir> m_game;
    std::unique_ptr<QTemporaryDir> m_program;
    std::unique_ptr<SavedSettings> m_settings;
    std::unique_ptr<FakeDesktopServices> m_services;
    std::unique_ptr<QLabel> m_footer;
    std::unique_ptr<LaunchBackup> m_launchBackup;
};

void AutomaticBackupTest::init() {
    m_game = std::make_unique<QTemporaryDir>();
    m_program = std::make_unique<QTemporaryDir>();
    // Today's Linux game with its saves in storage.
    QVERIFY(testfiles::write(game(todaysgame::kStartFile), "#!/bin/sh"));
    QVERIFY(testfiles::write(game(u"storage/player/c3d4.player"_s), "hero"));
    QVERIFY(testfiles::write(game(u"storage/player/c3d4.shipworld"_s), "ship"));
    QVERIFY(testfiles::write(game(u"storage/universe/alpha.world"_s), "world v1"));
    QVERIFY(testfiles::write(game(u"storage/starbound.log"_s), "not a save"));
    m_settings = std::make_unique<SavedSettings>(m_program->filePath(u"option.ini"_s));
    m_services = std::make_unique<FakeDesktopServices>();
    m_footer = std::make_unique<QLabel>();
    m_footer->setObjectName(u"Label97"_s);
    m_launchBackup = std::make_unique<LaunchBackup>(
        *m_services, *m_services, m_services->journalFolder(), *m_settings, m_footer.get());
}

void AutomaticBackupTest::cleanup() {
    m_launchBackup.reset();
    m_footer.reset();
    m_services.reset();
    m_settings.reset();
    m_program.reset();
    m_game.reset();
}

QStringList AutomaticBackupTest::automaticEntries() const {
    return QDir(game(u"Backup"_s)).entryList({u"自动_*"_s}, QDir::Dirs | QDir::NoDotAndDotDot);
}

void AutomaticBackupTest::offOrWithoutSavesTheLaunchGoesOnUntouched() {
    // Off by default.
    QVERIFY(backUp());
    QVERIFY(!QFileInfo::exists(game(u"Backup"_s)));

    m_settings->WriteSetting(u"AutoBackup"_s, u"1"_s);
    QVERIFY(QDir(game(u"storage"_s)).removeRecursively());
    QVERIFY(backUp());
    QCOMPARE(automaticEntries(), QStringList());
    QVERIFY(m_services->questions.isEmpty());
    QVERIFY(m_services->calls.filter(u"CopyTree"_s).isEmpty());
}

void AutomaticBackupTest::keepsTheNewestEntriesAndLinksUnchangedFiles() {
    m_settings->WriteSetting(u"AutoBackup"_s, u"1"_s);
    m_settings->WriteSetting(u"AutoBackupKeep"_s, u"2"_s);
    // Entries of the user's and of restores are never the automatic ones',
    // nor is one without a manifest that only looks automatic by its name.
    QVERIFY(testfiles::write(game(u"Backup/manual/player/c3d4.player"_s), "mine"));
    QVERIFY(testfiles::write(game(u"Backup/还原前_2020-1-1_0_0_0_0/player/x.player"_s), "kept"));
    QVERIFY(testfiles::write(game(u"Backup/自动_2020-1-1_0_0_0_0/player/c3d4.player"_s), "named"));
    QVERIFY(testfiles::write(game(u"Backup/自动_2099-1-1_0_0_0_0/player/c3d4.player"_s), "named"));

    QStringList made;
    for (int run = 1; run <= 3; ++run) {
        if (run == 3) {
            // The world changes between the second and the third launch.
            QVERIFY(testfiles::write(game(u"storage/universe/alpha.world"_s), "world v2"));
            QFile world(game(u"storage/universe/alpha.world"_s));
            QVERIFY(world.open(QIODevice::ReadWrite));
            QVERIFY(world.setFileTime(QDateTime::currentDateTime().addSecs(60),
                                      QFileDevice::FileModificationTime));
        }
        const QStringList before = automaticEntries();
        QVERIFY(backUp());
        const QStringList after = automaticEntries();
        QStringList added = after;
        for (const QString& entry : before)
            added.removeAll(entry);
        QCOMPARE(added.size(), 1);
        made << added.first();
        QTest::qWait(5); // the next entry's timestamp differs
    }

    // The newest two stay, the first went.
    QStringList kept = automaticEntries();
    QStringList expected{u"自动_2020-1-1_0_0_0_0"_s, made[1], made[2], u"自动_2099-1-1_0_0_0_0"_s};
    kept.sort();
    expected.sort();
    QCOMPARE(kept, expected);
    for (const QString& entry : {made[1], made[2]}) {
        const auto manifest = game::readBackupManifest(game(u"Backup/"_s + entry));
        QVERIFY(manifest);
        QCOMPARE(manifest->kind, game::BackupKind::Automatic);
        QCOMPARE(manifest->parts, (QStringList{u"player"_s, u"universe"_s}));
    }
    QCOMPARE(testfiles::read(game(u"Backup/自动_2099-1-1_0_0_0_0/player/c3d4.player"_s)), "named");
    // Nothing half made or half taken away is left.
    QCOMPARE(everythingInBackup().filter(u"quillmere"_s), QStringList());
    const QDir second(game(u"Backup/"_s + made[1]));
    const QDir third(game(u"Backup/"_s + made[2]));
    QCOMPARE(testfiles::read(third.filePath(u"player/c3d4.player"_s)), "hero");
    QCOMPARE(testfiles::read(third.filePath(u"universe/alpha.world"_s)), "world v2");
    QCOMPARE(testfiles::read(second.filePath(u"universe/alpha.world"_s)), "world v1");
    QVERIFY(!QFileInfo::exists(third.filePath(u"starbound.log"_s)));
    QCOMPARE(third.entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             (QStringList{u"player"_s, u"universe"_s}));
    // An unchanged save is the same file as in the entry before; a changed
    // one is a copy of its own.
    QCOMPARE(inodeOf(third.filePath(u"player/c3d4.player"_s)),
             inodeOf(second.filePath(u"player/c3d4.player"_s)));
    QVERIFY(inodeOf(third.filePath(u"universe/alpha.world"_s)) !=
            inodeOf(second.filePath(u"universe/alpha.world"_s)));
    QVERIFY(inodeOf(third.filePath(u"player/c3d4.player"_s)) !=
            inodeOf(game(u"storage/player/c3d4.player"_s)));
    // The others are untouched.
    QCOMPARE(testfiles::read(game(u"Backup/manual/player/c3d4.player"_s)), "mine");
    QCOMPARE(testfiles::read(game(u"Backup/还原前_2020-1-1_0_0_0_0/player/x.player"_s)), "kept");
    QVERIFY(m_services->questions.isEmpty());
    QVERIFY(m_footer->isHidden());
}

void AutomaticBackupTest::aFailedBackupLeavesNoEntryAndAsks_data() {
    QTest::addColumn<bool>("startAnyway");
    QTest::newRow("start anyway") << true;
    QTest::newRow("do not start") << false;
}

void AutomaticBackupTest::aFailedBackupLeavesNoEntryAndAsks() {
    QFETCH(bool, startAnyway);
    m_settings->WriteSetting(u"AutoBackup"_s, u"1"_s);
    // The player copy goes through; the universe meets a file no copy can
    // read, and the entry already holding the player must go.
    const testfiles::UnreadableFile pipe(game(u"storage/universe/pipe"_s));
    QVERIFY(pipe.ok());
    m_services->questionAnswers = {startAnyway};

    QCOMPARE(backUp(), startAnyway);
    QCOMPARE(m_services->questions.size(), 1);
    QVERIFY2(m_services->questions.first().startsWith(u"启动前自动备份存档失败"_s) &&
                 m_services->questions.first().contains(
                     QDir::toNativeSeparators(game(u"storage/universe/pipe"_s))),
             qPrintable(m_services->questions.first()));
    QCOMPARE(automaticEntries(), QStringList());
    QCOMPARE(everythingInBackup(), QStringList());
    QCOMPARE(testfiles::read(game(u"storage/player/c3d4.player"_s)), "hero");
}

void AutomaticBackupTest::aFileChangingWhileCopiedIsCopiedAgainOnce_data() {
    QTest::addColumn<int>("changes");
    QTest::newRow("changed once: copied again") << 1;
    QTest::newRow("changed twice: the backup fails") << 2;
}

// A game started elsewhere may write a save while it is copied: the copy is
// made again, and a file that will not stay still fails the entry rather
// than leave a torn copy that a later backup would link as unchanged.
void AutomaticBackupTest::aFileChangingWhileCopiedIsCopiedAgainOnce() {
    QFETCH(int, changes);
    m_settings->WriteSetting(u"AutoBackup"_s, u"1"_s);
    // The character alone in player: it is the first file copied.
    QVERIFY(QFile::remove(game(u"storage/player/c3d4.shipworld"_s)));
    const QString save = game(u"storage/player/c3d4.player"_s);
    // Runs on the copying thread once a file's bytes are written, before the
    // copy looks at the file again: the game writing meanwhile.
    std::atomic<int> copies = 0;
    m_services->afterEachCopiedFile = [&] {
        if (++copies > changes)
            return;
        QFile file(save);
        if (file.open(QIODevice::Append))
            file.write(" and more");
    };
    m_services->questionAnswers = {false};

    const bool started = backUp();
    if (changes == 1) {
        QVERIFY(started);
        QVERIFY(m_services->questions.isEmpty());
        QCOMPARE(copies.load(), 3); // the character twice, the world once
        QCOMPARE(automaticEntries().size(), 1);
        const QString copy =
            game(u"Backup/"_s + automaticEntries().first() + u"/player/c3d4.player"_s);
        QCOMPARE(testfiles::read(copy), "hero and more");
        QCOMPARE(QFileInfo(copy).lastModified(), QFileInfo(save).lastModified());
        return;
    }
    QVERIFY(!started);
    QCOMPARE(copies.load(), 2);
    QCOMPARE(m_services->questions.size(), 1);
    const QString question = m_services->questions.first();
    QVERIFY2(question.startsWith(u"启动前自动备份存档失败：文件正被其他程序使用（"_s) &&
                 question.contains(QDir::toNativeSeparators(save)),
             qPrintable(question));
    QCOMPARE(automaticEntries(), QStringList());
    QCOMPARE(everythingInBackup(), QStringList());
}

void AutomaticBackupTest::progressShowsInTheFooterWhileTheLaunchWaits() {
    m_settings->WriteSetting(u"AutoBackup"_s, u"1"_s);
    m_footer->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_footer.get()));
    QSemaphore firstFileCopied;
    QSemaphore mayGoOn;
    std::atomic<bool> held = false;
    m_services->afterEachCopiedFile = [&] {
        if (!held.exchange(true)) {
            firstFileCopied.release();
            mayGoOn.tryAcquire(1, 10000);
        }
    };
    bool shown = false;
    QString progress;
    QTimer::singleShot(0, this, [&] {
        if (!firstFileCopied.tryAcquire(1, 10000))
            return;
        // The window's own loop runs: the timer that draws the progress too.
        QTRY_VERIFY(m_footer->text().contains(u"已复制 1 个文件"_s));
        shown = m_footer->isVisible();
        progress = m_footer->text();
        mayGoOn.release();
    });
    QVERIFY(backUp());
    QVERIFY(shown);
    QVERIFY2(progress.startsWith(u"正在自动备份存档"_s), qPrintable(progress));
    QVERIFY(m_footer->isHidden());
    QCOMPARE(automaticEntries().size(), 1);
}

// The old entry goes out of the list with the new one's commit; a file of it
// that cannot be deleted is told, and the next backup deletes the rest.
void AutomaticBackupTest::aPruneThatCannotDeleteIsToldAndTriedAgain() {
    m_settings->WriteSetting(u"AutoBackup"_s, u"1"_s);
    m_settings->WriteSetting(u"AutoBackupKeep"_s, u"1"_s);
    QVERIFY(backUp());
    const QString first = automaticEntries().first();
    // A copy of its own in the first entry (the world changes before the
    // next backup, so no later entry shares it), and read-only.
    const QString locked = game(u"Backup/"_s + first + u"/universe/alpha.world"_s);
    QVERIFY(testfiles::write(game(u"storage/universe/alpha.world"_s), "world v2"));
    QVERIFY(QFile::setPermissions(locked, QFile::ReadOwner));
    QTest::qWait(5);

    QVERIFY(backUp());
    QCOMPARE(automaticEntries().size(), 1);
    QVERIFY(automaticEntries().first() != first);
    QCOMPARE(m_services->messageTexts().size(), 1);
    const QString message = m_services->messageTexts().first();
    QVERIFY2(message.startsWith(
                 u"自动备份已完成，但较早的自动备份未能完全删除：没有权限，或文件为只读（"_s) &&
                 message.contains(u"alpha.world"_s),
             qPrintable(message));
    QCOMPARE(everythingInBackup().filter(u"quillmere-gone"_s).size(), 1);

    const QString gone = everythingInBackup().filter(u"quillmere-gone"_s).first();
    QVERIFY(QFile::setPermissions(game(u"Backup/"_s + gone + u"/universe/alpha.world"_s),
                                  QFile::ReadOwner | QFile::WriteOwner));
    QTest::qWait(5);
    QVERIFY(backUp());
    QCOMPARE(m_services->messageTexts().size(), 1);
    QCOMPARE(automaticEntries().size(), 1);
    QCOMPARE(everythingInBackup(), automaticEntries());
}

QTEST_MAIN(AutomaticBackupTest)
#include "automatic_backup_test.moc"
