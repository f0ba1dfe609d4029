/*
 * Exercises restoring the game's own save copies at three levels: the restoreFiles transaction on
 * real files in a temporary game folder, the copies window that lists characters and failed worlds
 * and asks before restoring, and the backup panel button that opens that window. Each test starts
 * from the fresh folder init builds, mostly filled by makeSaves, and one FakeDesktopServices
 * object stands in for file operations, questions, messages and the process list. Tests that must
 * change nothing compare snapshot() lists taken before and after, which hold each entry's digest
 * and modification time. cleanup destroys the window before the services and the folder it refers
 * to.
 */
#include "backup/backup_panel.h"
#include "backup/game_copies_window.h"
#include "backup/save_transactions.h"
#include "chosen_game_folder.h"
#include "config/saved_settings.h"
#include "fake_desktop_services.h"
#include "game/backup_manifest.h"
#include "game/game_installation.h"
#include "gui_test_main.h"
#include "pak_writer.h"
#include "rename_fault.h"
#include "test_files.h"
#include "todays_game.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Expected once per refused restore when a listed process is running; it is compared as exact
// text, so any change to the message must be made here too.
const QString kGameRunning = u"检测到游戏可能正在运行，请关闭后再试！"_s;
// Entry name handed to restoreFiles; the kept live files are looked for under Backup/ followed by
// this name.
const QString kKeepName = u"还原前_2024-5-1_12_0_0_0"_s;
// Two characters, as the game names their files.
const QString kAria = u"0123456789abcdef0123456789abcdef"_s;
// Base name of a second character whose files hold plain text rather than a character file, so no
// name can be read from them and the window must list it under this string.
const QString kBroken = u"fedcba9876543210fedcba9876543210"_s;
// A fixed UTC base keeps every modification time in the tests reproducible; minute() offsets from
// it.
const QDateTime kBase(QDate(2024, 5, 1), QTime(12, 0), Qt::UTC);

// For example minute(90 - 10 * 2) is the base plus 70 minutes, the time makeSaves gives the second
// copies.
QDateTime minute(int m) {
    return kBase.addSecs(qint64(m) * 60);
}

// Same pattern and local zone as the window's time columns, so expected texts match whatever time
// zone the test runs in.
QString local(const QDateTime& moment) {
    return moment.toLocalTime().toString(u"yyyy-MM-dd HH:mm:ss"_s);
}

// A character's file cut down to what is read of it, with a mark that tells
// the copies apart.
QJsonObject character(const QString& name, const QString& mark) {
    // The mark differs for the live file and each copy, so their written contents differ and a
    // content comparison proves which one ended up in place.
    return {{u"identity"_s, QJsonObject{{u"name"_s, name}, {u"species"_s, u"human"_s}}},
            {u"mark"_s, mark}};
}

} // namespace

// QtTest runs init before and cleanup after every slot, so no slot sees files, answers or a window
// left by another.
class GameCopyRestoreTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    // The transaction on real folders.
    void characterCopyReplacesTheLiveFilesAndKeepsThem();
    // Each _data slot supplies the rows that QtTest feeds, one run per row, into the slot of the
    // same name without the suffix.
    void whatIsMissingIsBroughtBackAndNotKept_data();
    void whatIsMissingIsBroughtBackAndNotKept();
    void failedWorldReplacesTheFreshOne();
    void failureAtAnyStepLeavesEveryFileAsItWas_data();
    void failureAtAnyStepLeavesEveryFileAsItWas();

    // The window.
    void windowListsCharactersAndFailedWorlds();
    void onlyACopyOrAFailedWorldCanBeRestored();
    void questionNamesWhatIsReplacedAndNoChangesNothing();
    void yesRestoresAndBothListsAreReadAgain();
    void failedWorldIsRestoredFromTheWindow();
    void failureIsReportedInWords();
    void runningGameRefusesTheRestore_data();
    void runningGameRefusesTheRestore();

    // The backup panel's button.
    void panelOpensTheWindowForTodaysGameOnly();

private:
    // QTemporaryDir::filePath joins with forward slashes; the window's question shows native
    // separators instead, hence nativePath.
    QString path(const QString& relative) const { return m_game->filePath(relative); }
    QString nativePath(const QString& relative) const {
        return QDir::toNativeSeparators(path(relative));
    }
    // Writes the content first and only then sets the time, because writing would otherwise
    // overwrite the modification time the test depends on.
    void put(const QString& relative, const QByteArray& content, const QDateTime& modified);
    void putCharacter(const QString& relative, const QString& name, const QString& mark,
                      const QDateTime& modified);
    // Aria with her live files, three copies of each and a world the game
    // replaced; the broken character's file cannot be read.
    void makeSaves();
    // Every folder and file below the game folder, hidden ones too, with a
    // digest of each file's content and its modification time.
    QStringList snapshot() const;
    QByteArray contentOf(const QString& relative) const { return testfiles::read(path(relative)); }
    // Read again on every call, so it reflects the files present at that moment rather than at
    // init.
    game::Installation installation() const { return game::Installation::read(m_game->path()); }

    GameCopiesWindow* openWindow();
    // The widgets are found by the object names the window gives them; a renamed widget makes
    // these return null and the tests crash on use.
    QTreeWidget* characters() const { return m_window->findChild<QTreeWidget*>(u"TreeView1"_s); }
    QTreeWidget* failedWorlds() const { return m_window->findChild<QTreeWidget*>(u"ListView1"_s); }
    QPushButton* restoreButton() const { return m_window->findChild<QPushButton*>(u"Command92"_s); }
    // Returns the child labelled with the copy prefix and the number under the top-level line
    // whose first column is the character name, or null when there is none.
    QTreeWidgetItem* copyLine(const QString& characterName, int number) const;
    // Clicks the line, as the player chooses it.
    static void choose(QTreeWidgetItem* line);
    void clickRestore() const;

    // The window is given references to the services and reads the folder, so it has to go before
    // both; cleanup resets them in that order explicitly.
    std::unique_ptr<QTemporaryDir> m_game;
    std::unique_ptr<FakeDesktopServices> m_services;
    std::unique_ptr<GameCopiesWindow> m_window;
};

// The start file from todaysgame makes the folder one of the layout the panel test contrasts with
// an older layout's folder.
void GameCopyRestoreTest::init() {
    m_game = std::make_unique<QTemporaryDir>();
    QVERIFY(testfiles::write(path(todaysgame::kStartFile), "#!/bin/sh"));
    QVERIFY(QDir().mkpath(path(u"storage/player"_s)));
    QVERIFY(QDir().mkpath(path(u"storage/universe"_s)));
    m_services = std::make_unique<FakeDesktopServices>();
}

void GameCopyRestoreTest::cleanup() {
    m_window.reset();
    m_services.reset();
    m_game.reset();
}

void GameCopyRestoreTest::put(const QString& relative, const QByteArray& content,
                              const QDateTime& modified) {
    QVERIFY(testfiles::write(path(relative), content));
    QFile file(path(relative));
    QVERIFY(file.open(QIODevice::ReadWrite));
    // QFile::setFileTime needs an open handle; ReadWrite opens it without truncating the content
    // just written.
    QVERIFY(file.setFileTime(modified, QFileDevice::FileModificationTime));
}

void GameCopyRestoreTest::putCharacter(const QString& relative, const QString& name,
                                       const QString& mark, const QDateTime& modified) {
    // Writes a versioned JSON file named PlayerEntity at version 30 with the cut-down character
    // object.
    QVERIFY(pakwriter::writeVersionedJson(path(relative), u"PlayerEntity"_s, 30u,
                                          character(name, mark)));
    // pakwriter sets no time, so the same bytes are written again through put, which then stamps
    // the wanted modification time.
    put(relative, contentOf(relative), modified);
}

// Resulting times: Aria's live files at minute 100, copies 1 to 3 at minutes 80, 70 and 60, the
// broken character at 50 and its copy at 40, metadata at 100, the fresh world at 95 and the
// set-aside world at 94.
void GameCopyRestoreTest::makeSaves() {
    const QString aria = u"storage/player/"_s + kAria;
    putCharacter(aria + u".player"_s, u"Aria"_s, u"live"_s, minute(100));
    put(aria + u".shipworld"_s, "ship live", minute(100));
    // Copy n gets minute(90 - 10 * n), so the lower the number, the newer the copy, as the window
    // lists them.
    for (int n = 1; n <= 3; ++n) {
        putCharacter(aria + u".player.bak"_s + QString::number(n), u"Aria"_s,
                     u"copy "_s + QString::number(n), minute(90 - 10 * n));
        put(aria + u".shipworld.bak"_s + QString::number(n), "ship copy " + QByteArray::number(n),
            minute(90 - 10 * n));
    }
    // Unreadable content: the window can still list this character and its copy, but only by file
    // name.
    put(u"storage/player/"_s + kBroken + u".player"_s, "not a character file", minute(50));
    put(u"storage/player/"_s + kBroken + u".player.bak1"_s, "nor this", minute(40));
    // A file in the player folder that belongs to no character; it must not turn up in the
    // window's list.
    put(u"storage/player/metadata"_s, "order", minute(100));
    put(u"storage/universe/12_34_-5_6.world"_s, "fresh world", minute(95));
    // The set-aside name carries minute 94 in milliseconds since the epoch before .fail, and the
    // file is also stamped at minute 94.
    put(u"storage/universe/12_34_-5_6.world."_s + QString::number(minute(94).toMSecsSinceEpoch()) +
            u".fail"_s,
        "the player's world", minute(94));
}

// Each folder becomes "relative/" and each file "relative=md5hex@mtime in ms"; a file that cannot
// be opened gets "?" in place of its digest, so it still shows up in a comparison.
QStringList GameCopyRestoreTest::snapshot() const {
    QStringList entries;
    const QDir root(m_game->path());
    // QDir::Hidden is included so the dot-prefixed staging files a restore writes beside the saves
    // are seen.
    QDirIterator it(root.path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        const QString relative = root.relativeFilePath(info.filePath());
        // Folders are listed without a digest, so a folder that is made and not taken away again
        // still shows up as a difference.
        if (info.isDir()) {
            entries << relative + u'/';
            continue;
        }
        QFile file(info.filePath());
        const QByteArray digest =
            file.open(QIODevice::ReadOnly)
                ? QCryptographicHash::hash(file.readAll(), QCryptographicHash::Md5).toHex()
                : QByteArray("?");
        entries << relative + u'=' + QString::fromLatin1(digest) + u'@' +
                       QString::number(info.lastModified().toMSecsSinceEpoch());
    }
    // QDirIterator gives no fixed order; sorting lets two snapshots be compared as lists.
    entries.sort();
    return entries;
}

// ---------------------------------------------------------------------------
// The transaction

void GameCopyRestoreTest::characterCopyReplacesTheLiveFilesAndKeepsThem() {
    makeSaves();
    const QString aria = u"storage/player/"_s + kAria;
    // A staging left by a restore that was cut off is not taken for a copy.
    put(u"storage/player/."_s + kAria + u".player.quillmere-restore"_s, "half", minute(1));
    const QByteArray livePlayer = contentOf(aria + u".player"_s);
    const QByteArray copyPlayer = contentOf(aria + u".player.bak2"_s);
    // Without differing contents the checks below could not tell the copy from the live file.
    QVERIFY(livePlayer != copyPlayer);
    const QStringList before = snapshot();

    // Each triple is the copy to restore, the live file it replaces and the folder inside the kept
    // entry that receives the live file.
    const backup::SaveOperation result = backup::restoreFiles(
        *m_services, *m_services, m_services->journalFolder(), installation(),
        {{path(aria + u".player.bak2"_s), path(aria + u".player"_s), u"player"_s},
         {path(aria + u".shipworld.bak2"_s), path(aria + u".shipworld"_s), u"player"_s}},
        kKeepName);

    QVERIFY(result.done());
    QCOMPARE(result.keptEntry, kKeepName);
    QCOMPARE(contentOf(aria + u".player"_s), copyPlayer);
    QCOMPARE(contentOf(aria + u".shipworld"_s), "ship copy 2");
    // The live files, exactly as they were, and nothing else in the entry.
    const QString kept = u"Backup/"_s + kKeepName + u"/player/"_s;
    QCOMPARE(contentOf(kept + kAria + u".player"_s), livePlayer);
    QCOMPARE(contentOf(kept + kAria + u".shipworld"_s), "ship live");
    // The kept live file still carries minute 100, so it was moved or copied with its time and not
    // rewritten.
    QCOMPARE(QFileInfo(path(kept + kAria + u".player"_s)).lastModified(), minute(100));
    QCOMPARE(QDir(path(u"Backup"_s)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList{kKeepName});
    QCOMPARE(QDir(path(kept)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             (QStringList{kAria + u".player"_s, kAria + u".shipworld"_s}));
    // With a note that tells the panel's restore to put back these files
    // only, and the program's manifest naming them.
    QCOMPARE(QDir(path(u"Backup/"_s + kKeepName))
                 .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name),
             (QStringList{game::kBackupManifestName, u"player"_s, backup::kSingleFilesNote}));
    const auto manifest = game::readBackupManifest(path(u"Backup/"_s + kKeepName));
    QVERIFY(manifest);
    QCOMPARE(int(manifest->kind), int(game::BackupKind::SingleFiles));
    QCOMPARE(manifest->items, (QStringList{u"player/"_s + kAria + u".player"_s,
                                           u"player/"_s + kAria + u".shipworld"_s}));

    // Everything else below storage as it was: the copies in place, the other
    // character, the universe; and no staging left beside the saves.
    QStringList changed = snapshot();
    QStringList unchanged = before;
    // Leaves out the two live files, everything under Backup and the staging file; every remaining
    // entry, copies included, must be byte- and time-identical.
    const auto outsideLiveFiles = [&aria](const QString& entry) {
        return !entry.startsWith(aria + u".player="_s) &&
               !entry.startsWith(aria + u".shipworld="_s) && !entry.startsWith(u"Backup"_s) &&
               !entry.contains(u"quillmere-restore"_s);
    };
    changed.removeIf([&](const QString& e) { return !outsideLiveFiles(e); });
    unchanged.removeIf([&](const QString& e) { return !outsideLiveFiles(e); });
    QCOMPARE(changed, unchanged);
    // Every snapshot entry that carries the word of the staging suffix must also be the manifest,
    // so no staging file is left anywhere.
    QVERIFY(snapshot().filter(u"quillmere"_s).filter(game::kBackupManifestName).size() ==
            snapshot().filter(u"quillmere"_s).size());
}

// liveFiles are the suffixes present before the restore; keptFiles are the suffixes expected in
// the kept entry afterwards.
void GameCopyRestoreTest::whatIsMissingIsBroughtBackAndNotKept_data() {
    QTest::addColumn<QStringList>("liveFiles");
    QTest::addColumn<QStringList>("keptFiles");
    // The game deletes a .shipworld it cannot load (the most damaging loss).
    QTest::newRow("ship deleted by the game")
        << QStringList{u".player"_s} << QStringList{u".player"_s};
    QTest::newRow("character missing")
        << QStringList{u".shipworld"_s} << QStringList{u".shipworld"_s};
    // Nothing to keep: no entry is made, not even the Backup folder.
    QTest::newRow("both missing") << QStringList() << QStringList();
}

void GameCopyRestoreTest::whatIsMissingIsBroughtBackAndNotKept() {
    QFETCH(QStringList, liveFiles);
    QFETCH(QStringList, keptFiles);
    const QString aria = u"storage/player/"_s + kAria;
    // Both copies exist at minute 10 in every row; only the live files vary, stamped at minute 20
    // when present.
    put(aria + u".player.bak1"_s, "player copy", minute(10));
    put(aria + u".shipworld.bak1"_s, "ship copy", minute(10));
    for (const QString& suffix : liveFiles)
        put(aria + suffix, "live", minute(20));

    const backup::SaveOperation result = backup::restoreFiles(
        *m_services, *m_services, m_services->journalFolder(), installation(),
        {{path(aria + u".player.bak1"_s), path(aria + u".player"_s), u"player"_s},
         {path(aria + u".shipworld.bak1"_s), path(aria + u".shipworld"_s), u"player"_s}},
        kKeepName);

    QVERIFY(result.done());
    QCOMPARE(contentOf(aria + u".player"_s), "player copy");
    QCOMPARE(contentOf(aria + u".shipworld"_s), "ship copy");
    // The copy is still in place after the restore, so it was copied rather than moved.
    QCOMPARE(contentOf(aria + u".shipworld.bak1"_s), "ship copy");
    // With nothing replaced, no entry name is reported and not even the Backup folder is made.
    if (keptFiles.isEmpty()) {
        QCOMPARE(result.keptEntry, QString());
        QVERIFY(!QFileInfo::exists(path(u"Backup"_s)));
        return;
    }
    QCOMPARE(result.keptEntry, kKeepName);
    QStringList expected;
    for (const QString& suffix : keptFiles)
        expected << kAria + suffix;
    // QDir sorts by name by default, so the expected list is built in the same order as keptFiles.
    QCOMPARE(
        QDir(path(u"Backup/"_s + kKeepName + u"/player"_s)).entryList(QDir::Files | QDir::Hidden),
        expected);
}

// The game set the world aside and made a fresh one under its name: the
// fresh one is kept, the player's world takes its name again, and the .fail
// file stays as the game left it.
void GameCopyRestoreTest::failedWorldReplacesTheFreshOne() {
    makeSaves();
    const QString fail = u"storage/universe/12_34_-5_6.world."_s +
                         QString::number(minute(94).toMSecsSinceEpoch()) + u".fail"_s;
    // The set-aside file is the source and the fresh world the target, and the fresh world is kept
    // under a universe folder.
    const backup::SaveOperation result = backup::restoreFiles(
        *m_services, *m_services, m_services->journalFolder(), installation(),
        {{path(fail), path(u"storage/universe/12_34_-5_6.world"_s), u"universe"_s}}, kKeepName);

    QVERIFY(result.done());
    QCOMPARE(contentOf(u"storage/universe/12_34_-5_6.world"_s), "the player's world");
    // The restore copies from the set-aside file, leaving it where the game put it.
    QCOMPARE(contentOf(fail), "the player's world");
    QCOMPARE(contentOf(u"Backup/"_s + kKeepName + u"/universe/12_34_-5_6.world"_s), "fresh world");
    // Only the universe folder appears in the entry; no empty player folder is made.
    QCOMPARE(QDir(path(u"Backup/"_s + kKeepName)).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
             QStringList{u"universe"_s});
}

// operation names the call to fail, call counts that operation's calls from 1, and status is the
// result expected; copies fail as CopyFailed, folders and keeping renames as KeepFailed, the last
// two renames as CommitFailed.
void GameCopyRestoreTest::failureAtAnyStepLeavesEveryFileAsItWas_data() {
    QTest::addColumn<QString>("operation");
    QTest::addColumn<int>("call");
    QTest::addColumn<int>("status");
    using Status = backup::SaveOperation::Status;
    // The steps in order: two copies beside the live files; the Backup
    // folder, the entry and its player folder; the two live files kept; the
    // two copies renamed into place.
    QTest::newRow("first copy") << u"CopyFileEntry"_s << 1 << int(Status::CopyFailed);
    QTest::newRow("second copy") << u"CopyFileEntry"_s << 2 << int(Status::CopyFailed);
    QTest::newRow("Backup folder") << u"MakeFolder"_s << 1 << int(Status::KeepFailed);
    QTest::newRow("entry") << u"MakeFolder"_s << 2 << int(Status::KeepFailed);
    QTest::newRow("entry's player folder") << u"MakeFolder"_s << 3 << int(Status::KeepFailed);
    QTest::newRow("keeping the live character") << u"rename"_s << 1 << int(Status::KeepFailed);
    QTest::newRow("keeping the live ship") << u"rename"_s << 2 << int(Status::KeepFailed);
    QTest::newRow("character into place") << u"rename"_s << 3 << int(Status::CommitFailed);
    QTest::newRow("ship into place") << u"rename"_s << 4 << int(Status::CommitFailed);
    // An entry of that name is there already: it is never mixed into.
    QTest::newRow("entry name taken") << QString() << 0 << int(Status::KeepFailed);
    // The game rotated its copies since they were listed.
    QTest::newRow("copy gone") << u"gone"_s << 0 << int(Status::CopyFailed);
}

// Any single failure must leave the whole game folder as it was before, including copies made or
// folders created before the failing step.
void GameCopyRestoreTest::failureAtAnyStepLeavesEveryFileAsItWas() {
    QFETCH(QString, operation);
    QFETCH(int, call);
    QFETCH(int, status);
    makeSaves();
    const QString aria = u"storage/player/"_s + kAria;
    QString copy = path(aria + u".shipworld.bak3"_s);
    // Made before the snapshot, so the existing entry and its notes file must still be there
    // unchanged afterwards.
    if (operation.isEmpty())
        QVERIFY(testfiles::write(path(u"Backup/"_s + kKeepName + u"/notes.txt"_s), "mine"));
    else if (operation == u"gone"_s)
        copy = path(aria + u".shipworld.bak4"_s);
    // renameFault is created with the call number and EACCES and lives until the test returns,
    // covering the whole restoreFiles call.
    std::optional<RenameFaultAt> renameFault;
    if (operation == u"rename"_s)
        renameFault.emplace(call, EACCES);
    else if (!operation.isEmpty() && operation != u"gone"_s)
        m_services->failingCall = {{operation, call}};
    const QStringList before = snapshot();

    const backup::SaveOperation result = backup::restoreFiles(
        *m_services, *m_services, m_services->journalFolder(), installation(),
        {{path(aria + u".player.bak3"_s), path(aria + u".player"_s), u"player"_s},
         {copy, path(aria + u".shipworld"_s), u"player"_s}},
        kKeepName);

    // Every failure must report a path and a reason and no kept entry.
    QCOMPARE(int(result.status), status);
    QVERIFY(!result.failure.ok);
    QVERIFY(!result.failure.failedPath.isEmpty());
    QVERIFY(!files::reasonText(result.failure.error).isEmpty());
    QCOMPARE(result.keptEntry, QString());
    QCOMPARE(snapshot(), before);
}

// ---------------------------------------------------------------------------
// The window

GameCopiesWindow* GameCopyRestoreTest::openWindow() {
    // The window is given the same fake services three times, the journal folder and the
    // installation as read at this moment.
    m_window = std::make_unique<GameCopiesWindow>(*m_services, *m_services, *m_services,
                                                  m_services->journalFolder(), installation());
    // Shown so that mouse clicks reach the widgets and item rectangles have a size.
    m_window->show();
    return m_window.get();
}

QTreeWidgetItem* GameCopyRestoreTest::copyLine(const QString& characterName, int number) const {
    for (int i = 0; i < characters()->topLevelItemCount(); ++i) {
        QTreeWidgetItem* line = characters()->topLevelItem(i);
        if (line->text(0) != characterName)
            continue;
        for (int j = 0; j < line->childCount(); ++j)
            if (line->child(j)->text(0) == u"备份"_s + QString::number(number))
                return line->child(j);
    }
    return nullptr;
}

void GameCopyRestoreTest::choose(QTreeWidgetItem* line) {
    QVERIFY(line);
    QTreeWidget* list = line->treeWidget();
    // visualItemRect is empty for a line scrolled out of view, so the line is brought into view
    // first.
    list->scrollToItem(line);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(line).center());
    // Checked so that a click that missed its line fails here rather than later with a puzzling
    // button state.
    QVERIFY(line->isSelected());
}

void GameCopyRestoreTest::clickRestore() const {
    QTest::mouseClick(restoreButton(), Qt::LeftButton);
}

void GameCopyRestoreTest::windowListsCharactersAndFailedWorlds() {
    makeSaves();
    // A copy of the ship without its character's copy, after the game
    // deleted the ship: still offered.
    put(u"storage/player/"_s + kAria + u".shipworld.bak4"_s, "old ship", minute(20));
    openWindow();
    QCOMPARE(m_window->objectName(), u"Form4"_s);

    // By name; the unreadable character by its uuid, last.
    QTreeWidget* list = characters();
    // Two lines: Aria sorted by name, the unreadable character after her.
    QCOMPARE(list->topLevelItemCount(), 2);
    // Columns are label, time and which files are present; a character line shows the live file's
    // time, for Aria minute 100, and each copy its own time, 80, 70, 60 and 20.
    const struct {
        int row;
        QStringList texts;
        QList<QStringList> copies;
    } expected[] = {
        {0,
         {u"Aria"_s, local(minute(100)), u"角色和飞船"_s},
         {{u"备份1"_s, local(minute(80)), u"角色和飞船"_s},
          {u"备份2"_s, local(minute(70)), u"角色和飞船"_s},
          {u"备份3"_s, local(minute(60)), u"角色和飞船"_s},
          {u"备份4"_s, local(minute(20)), u"仅飞船"_s}}},
        {1,
         {kBroken, local(minute(50)), u"仅角色"_s},
         {{u"备份1"_s, local(minute(40)), u"仅角色"_s}}},
    };
    for (const auto& [row, texts, copies] : expected) {
        const QTreeWidgetItem* line = list->topLevelItem(row);
        QCOMPARE((QStringList{line->text(0), line->text(1), line->text(2)}), texts);
        QCOMPARE(line->childCount(), copies.size());
        for (int i = 0; i < line->childCount(); ++i) {
            const QTreeWidgetItem* copy = line->child(i);
            QCOMPARE((QStringList{copy->text(0), copy->text(1), copy->text(2)}), copies[i]);
        }
    }

    QCOMPARE(failedWorlds()->topLevelItemCount(), 1);
    const QTreeWidgetItem* failed = failedWorlds()->topLevelItem(0);
    // The failed world is listed by the live file name, without the time and .fail suffix, and
    // with the set-aside file's time, minute 94.
    QCOMPARE(failed->text(0), u"12_34_-5_6.world"_s);
    QCOMPARE(failed->text(1), local(minute(94)));
}

void GameCopyRestoreTest::onlyACopyOrAFailedWorldCanBeRestored() {
    makeSaves();
    openWindow();
    // Nothing is chosen yet, so the button starts disabled; a character line alone does not enable
    // it either.
    QVERIFY(!restoreButton()->isEnabled());
    choose(characters()->topLevelItem(0));
    QVERIFY(!restoreButton()->isEnabled());
    choose(copyLine(u"Aria"_s, 2));
    QVERIFY(restoreButton()->isEnabled());
    // One restore at a time: a line of the other list takes the selection.
    choose(failedWorlds()->topLevelItem(0));
    QVERIFY(characters()->selectedItems().isEmpty());
    QVERIFY(restoreButton()->isEnabled());
    choose(copyLine(u"Aria"_s, 1));
    QVERIFY(failedWorlds()->selectedItems().isEmpty());
    QCOMPARE(characters()->selectedItems().size(), 1);
}

void GameCopyRestoreTest::questionNamesWhatIsReplacedAndNoChangesNothing() {
    makeSaves();
    const QStringList before = snapshot();
    openWindow();
    choose(copyLine(u"Aria"_s, 2));
    // The fake gives these answers in turn; false stands for the player refusing.
    m_services->questionAnswers = {false};
    clickRestore();

    QCOMPARE(m_services->questions.size(), 1);
    const QString question = m_services->questions.first();
    // The question must name the character, the copy label and time, both live paths in native
    // form, and the quoted start of the entry name.
    for (const QString& part :
         {u"Aria"_s, u"备份2"_s, local(minute(70)),
          nativePath(u"storage/player/"_s + kAria + u".player"_s),
          nativePath(u"storage/player/"_s + kAria + u".shipworld"_s), u"“还原前_"_s})
        QVERIFY2(question.contains(part), qPrintable(part + u" not in: "_s + question));
    QCOMPARE(snapshot(), before);
    // Besides the unchanged snapshot, no copy or move was even started, and no message was shown.
    QVERIFY(m_services->calls.filter(u"CopyFileEntry"_s).isEmpty());
    QVERIFY(m_services->calls.filter(u"MoveEntry"_s).isEmpty());
    QVERIFY(m_services->messages.isEmpty());
}

void GameCopyRestoreTest::yesRestoresAndBothListsAreReadAgain() {
    makeSaves();
    const QByteArray copy = contentOf(u"storage/player/"_s + kAria + u".player.bak2"_s);
    openWindow();
    // savesRestored must fire once after a restore that succeeded; the panel test relies on it
    // reaching the panel's list.
    QSignalSpy restored(m_window.get(), &GameCopiesWindow::savesRestored);
    choose(copyLine(u"Aria"_s, 2));
    m_services->questionAnswers = {true};
    clickRestore();

    QVERIFY(m_services->messages.isEmpty());
    QCOMPARE(contentOf(u"storage/player/"_s + kAria + u".player"_s), copy);
    QCOMPARE(contentOf(u"storage/player/"_s + kAria + u".shipworld"_s), "ship copy 2");
    QCOMPARE(m_window->findChild<QLabel*>(u"Label101"_s)->text(), u"还原完成"_s);
    QCOMPARE(restored.size(), 1);
    // The entry the question named holds what was replaced.
    const QStringList entries =
        QDir(path(u"Backup"_s)).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    QCOMPARE(entries.size(), 1);
    // The name in the question is quoted, and it must match the entry that was made exactly.
    QVERIFY(m_services->questions.first().contains(u"“"_s + entries.first() + u"”"_s));
    QCOMPARE(contentOf(u"Backup/"_s + entries.first() + u"/player/"_s + kAria + u".shipworld"_s),
             "ship live");
    // Read again: the live character now has the copy's time.
    QCOMPARE(characters()->topLevelItem(0)->text(1), local(minute(70)));
    // After the lists are read again nothing is selected, so the button is disabled again.
    QVERIFY(!restoreButton()->isEnabled());
}

void GameCopyRestoreTest::failedWorldIsRestoredFromTheWindow() {
    makeSaves();
    openWindow();
    choose(failedWorlds()->topLevelItem(0));
    m_services->questionAnswers = {true};
    clickRestore();

    QCOMPARE(m_services->questions.size(), 1);
    // The question names the world, the set-aside time and the live world's native path.
    QVERIFY(m_services->questions.first().contains(u"12_34_-5_6.world"_s));
    QVERIFY(m_services->questions.first().contains(local(minute(94))));
    QVERIFY(
        m_services->questions.first().contains(nativePath(u"storage/universe/12_34_-5_6.world"_s)));
    QCOMPARE(contentOf(u"storage/universe/12_34_-5_6.world"_s), "the player's world");
    // The .fail file stays, so the list still offers it.
    QCOMPARE(failedWorlds()->topLevelItemCount(), 1);
    QVERIFY(m_services->messages.isEmpty());
}

void GameCopyRestoreTest::failureIsReportedInWords() {
    makeSaves();
    const QStringList before = snapshot();
    openWindow();
    QSignalSpy restored(m_window.get(), &GameCopiesWindow::savesRestored);
    choose(copyLine(u"Aria"_s, 1));
    m_services->questionAnswers = {true};
    // Both live files kept, the character in place, then the ship's rename fails.
    const RenameFaultAt renameFault(4, EIO);
    clickRestore();

    // Exactly one message, holding the failure prefix, the system reason for an I/O error and the
    // note that the existing files were put back.
    QCOMPARE(m_services->messageTexts().size(), 1);
    const QString message = m_services->messageTexts().first();
    QVERIFY2(message.startsWith(u"还原失败："_s), qPrintable(message));
    QVERIFY2(message.contains(files::reasonText(std::make_error_code(std::errc::io_error))),
             qPrintable(message));
    QVERIFY2(message.contains(u"现有文件已放回原处"_s), qPrintable(message));
    QCOMPARE(m_window->findChild<QLabel*>(u"Label101"_s)->text(), u"还原失败"_s);
    // No signal, so the panel's list is not refreshed after a failure.
    QCOMPARE(restored.size(), 0);
    // The ship's rename is the last step; the unchanged snapshot shows that the character placed
    // and both live files kept before it were all undone.
    QCOMPARE(snapshot(), before);
}

// Rows without .exe run on systems other than Windows only; the .exe names are checked everywhere.
void GameCopyRestoreTest::runningGameRefusesTheRestore_data() {
    QTest::addColumn<QString>("process");
#ifndef Q_OS_WIN
    QTest::newRow("game") << u"starbound"_s;
#endif
    QTest::newRow("Windows game through Wine") << u"starbound.exe"_s;
    // The server writes the same universe.
#ifndef Q_OS_WIN
    QTest::newRow("server") << u"starbound_server"_s;
#endif
    QTest::newRow("Windows server") << u"starbound_server.exe"_s;
}

void GameCopyRestoreTest::runningGameRefusesTheRestore() {
    QFETCH(QString, process);
    makeSaves();
    const QStringList before = snapshot();
    openWindow();
    m_services->runningProcesses = {process};
    // If a question were asked it would be answered yes and the restore would go on; the checks
    // below show none was asked.
    m_services->questionDefault = true;
    // Both kinds of restore are tried, each refused with the same message.
    for (QTreeWidgetItem* line : {copyLine(u"Aria"_s, 1), failedWorlds()->topLevelItem(0)}) {
        choose(line);
        clickRestore();
    }
    QCOMPARE(m_services->messageTexts(), (QStringList{kGameRunning, kGameRunning}));
    QVERIFY(m_services->questions.isEmpty());
    QCOMPARE(snapshot(), before);
}

// ---------------------------------------------------------------------------
// The backup panel's button

void GameCopyRestoreTest::panelOpensTheWindowForTodaysGameOnly() {
    makeSaves();
    QTemporaryDir program;
    // Settings live in a separate temporary folder, so nothing is written into the game folder
    // being snapshot.
    SavedSettings settings(program.filePath(u"option.ini"_s));
    ChosenGameFolder gameFolder;
    // Assigning the path updates the model the panel was built with; the panel reads the game
    // folder from that model.
    gameFolder = QDir::toNativeSeparators(m_game->path());
    BackupPanel panel(*m_services, *m_services, *m_services, m_services->journalFolder(), settings,
                      gameFolder.model);
    panel.show();
    panel.openPanel();
    auto* button = panel.findChild<QPushButton*>(u"Command91"_s);
    QVERIFY(button);
    QCOMPARE(button->text(), u"游戏自带备份…"_s);
    QVERIFY(button->isEnabled());

    QTest::mouseClick(button, Qt::LeftButton);
    // The window is created as a child of the panel, which is how findChild finds it by its object
    // name.
    auto* window = panel.findChild<GameCopiesWindow*>(u"Form4"_s);
    QVERIFY(window);
    QVERIFY(window->isVisible());
    QVERIFY(window->isModal());
    QCOMPARE(window->findChild<QTreeWidget*>(u"TreeView1"_s)->topLevelItem(0)->text(0), u"Aria"_s);

    // A restore in the window shows its kept entry in the panel's list.
    auto* list = panel.findChild<QListWidget*>(u"List6"_s);
    QCOMPARE(list->count(), 0);
    QTreeWidgetItem* line = window->findChild<QTreeWidget*>(u"TreeView1"_s)->topLevelItem(0);
    // The first child is copy 1, the newest.
    choose(line->child(0));
    m_services->questionAnswers = {true};
    QTest::mouseClick(window->findChild<QPushButton*>(u"Command92"_s), Qt::LeftButton);
    // The restored signal made the panel read its list again, which now shows the kept entry.
    QCOMPARE(list->count(), 1);
    QVERIFY(list->item(0)->text().startsWith(u"还原前_"_s));
    QTest::mouseClick(window->findChild<QPushButton*>(u"Command93"_s), Qt::LeftButton);
    // The window is not gone as soon as the close button is clicked, so QTRY_VERIFY waits for it
    // to disappear.
    QTRY_VERIFY(!panel.findChild<GameCopiesWindow*>());

    // The 2014 layout's game keeps no copies: the button says so.
    QTemporaryDir oldGame;
    // A folder of the older layout: an executable under win32 and a top-level player folder.
    QVERIFY(testfiles::write(oldGame.filePath(u"win32/starbound_opengl.exe"_s), "game"));
    QVERIFY(testfiles::write(oldGame.filePath(u"player/a1b2.player"_s), "hero"));
    // The same button is clicked again with this folder chosen; it reports the layout in a message
    // instead of opening the window.
    gameFolder = QDir::toNativeSeparators(oldGame.path());
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(m_services->messageTexts().size(), 1);
    QVERIFY2(m_services->messageTexts().first().contains(u"2014年测试版"_s),
             qPrintable(m_services->messageTexts().first()));
    QVERIFY(!panel.findChild<GameCopiesWindow*>());
}

// Runs the class's slots under the project's GUI test main; the moc include below supplies the
// meta-object code the slots need.
QUILLMERE_GUI_TEST_MAIN(GameCopyRestoreTest)
#include "game_copy_restore_test.moc"
