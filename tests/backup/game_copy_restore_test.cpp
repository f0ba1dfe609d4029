#include "backup/save_transactions.h"
#include "fake_desktop_services.h"
#include "game/game_installation.h"
#include "gui_test_main.h"
#include "pak_writer.h"
#include "test_files.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QString kKeepName = u"还原前_2024-5-1_12_0_0_0"_s;
// Two characters, as the game names their files.
const QString kAria = u"0123456789abcdef0123456789abcdef"_s;
const QString kBroken = u"fedcba9876543210fedcba9876543210"_s;
const QDateTime kBase(QDate(2024, 5, 1), QTime(12, 0), Qt::UTC);

QDateTime minute(int m) {
    return kBase.addSecs(qint64(m) * 60);
}

// A character's file cut down to what is read of it, with a mark that tells
// the copies apart.
QJsonObject character(const QString& name, const QString& mark) {
    return {{u"identity"_s, QJsonObject{{u"name"_s, name}, {u"species"_s, u"human"_s}}},
            {u"mark"_s, mark}};
}

} // namespace

class GameCopyRestoreTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    // The transaction on real folders.
    void characterCopyReplacesTheLiveFilesAndKeepsThem();
    void whatIsMissingIsBroughtBackAndNotKept_data();
    void whatIsMissingIsBroughtBackAndNotKept();
    void failedWorldReplacesTheFreshOne();
    void failureAtAnyStepLeavesEveryFileAsItWas_data();
    void failureAtAnyStepLeavesEveryFileAsItWas();

private:
    QString path(const QString& relative) const { return m_game->filePath(relative); }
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
    game::Installation installation() const { return game::Installation::read(m_game->path()); }

    std::unique_ptr<QTemporaryDir> m_game;
    std::unique_ptr<FakeDesktopServices> m_services;
};

void GameCopyRestoreTest::init() {
    m_game = std::make_unique<QTemporaryDir>();
    QVERIFY(testfiles::write(path(u"linux/run-client.sh"_s), "#!/bin/sh"));
    QVERIFY(QDir().mkpath(path(u"storage/player"_s)));
    QVERIFY(QDir().mkpath(path(u"storage/universe"_s)));
    m_services = std::make_unique<FakeDesktopServices>();
}

void GameCopyRestoreTest::cleanup() {
    m_services.reset();
    m_game.reset();
}

void GameCopyRestoreTest::put(const QString& relative, const QByteArray& content,
                              const QDateTime& modified) {
    QVERIFY(testfiles::write(path(relative), content));
    QFile file(path(relative));
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(modified, QFileDevice::FileModificationTime));
}

void GameCopyRestoreTest::putCharacter(const QString& relative, const QString& name,
                                       const QString& mark, const QDateTime& modified) {
    QVERIFY(pakwriter::writeVersionedJson(path(relative), u"PlayerEntity"_s, 30u,
                                          character(name, mark)));
    put(relative, contentOf(relative), modified);
}

void GameCopyRestoreTest::makeSaves() {
    const QString aria = u"storage/player/"_s + kAria;
    putCharacter(aria + u".player"_s, u"Aria"_s, u"live"_s, minute(100));
    put(aria + u".shipworld"_s, "ship live", minute(100));
    for (int n = 1; n <= 3; ++n) {
        putCharacter(aria + u".player.bak"_s + QString::number(n), u"Aria"_s,
                     u"copy "_s + QString::number(n), minute(90 - 10 * n));
        put(aria + u".shipworld.bak"_s + QString::number(n), "ship copy " + QByteArray::number(n),
            minute(90 - 10 * n));
    }
    put(u"storage/player/"_s + kBroken + u".player"_s, "not a character file", minute(50));
    put(u"storage/player/"_s + kBroken + u".player.bak1"_s, "nor this", minute(40));
    put(u"storage/player/metadata"_s, "order", minute(100));
    put(u"storage/universe/12_34_-5_6.world"_s, "fresh world", minute(95));
    put(u"storage/universe/12_34_-5_6.world."_s + QString::number(minute(94).toMSecsSinceEpoch()) +
            u".fail"_s,
        "the player's world", minute(94));
}

QStringList GameCopyRestoreTest::snapshot() const {
    QStringList entries;
    const QDir root(m_game->path());
    QDirIterator it(root.path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        const QString relative = root.relativeFilePath(info.filePath());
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
    QVERIFY(livePlayer != copyPlayer);
    const QStringList before = snapshot();

    const backup::SaveOperation result = backup::restoreFiles(
        *m_services, installation(),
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
    QCOMPARE(QFileInfo(path(kept + kAria + u".player"_s)).lastModified(), minute(100));
    QCOMPARE(QDir(path(u"Backup"_s)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList{kKeepName});
    QCOMPARE(QDir(path(kept)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             (QStringList{kAria + u".player"_s, kAria + u".shipworld"_s}));
    QCOMPARE(QDir(path(u"Backup/"_s + kKeepName))
                 .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{u"player"_s});

    // Everything else below storage as it was: the copies in place, the other
    // character, the universe; and no staging left beside the saves.
    QStringList changed = snapshot();
    QStringList unchanged = before;
    const auto outsideLiveFiles = [&aria](const QString& entry) {
        return !entry.startsWith(aria + u".player="_s) &&
               !entry.startsWith(aria + u".shipworld="_s) && !entry.startsWith(u"Backup"_s) &&
               !entry.contains(u"quillmere-restore"_s);
    };
    changed.removeIf([&](const QString& e) { return !outsideLiveFiles(e); });
    unchanged.removeIf([&](const QString& e) { return !outsideLiveFiles(e); });
    QCOMPARE(changed, unchanged);
    QVERIFY(snapshot().filter(u"quillmere"_s).isEmpty());
}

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
    put(aria + u".player.bak1"_s, "player copy", minute(10));
    put(aria + u".shipworld.bak1"_s, "ship copy", minute(10));
    for (const QString& suffix : liveFiles)
        put(aria + suffix, "live", minute(20));

    const backup::SaveOperation result = backup::restoreFiles(
        *m_services, installation(),
        {{path(aria + u".player.bak1"_s), path(aria + u".player"_s), u"player"_s},
         {path(aria + u".shipworld.bak1"_s), path(aria + u".shipworld"_s), u"player"_s}},
        kKeepName);

    QVERIFY(result.done());
    QCOMPARE(contentOf(aria + u".player"_s), "player copy");
    QCOMPARE(contentOf(aria + u".shipworld"_s), "ship copy");
    QCOMPARE(contentOf(aria + u".shipworld.bak1"_s), "ship copy");
    if (keptFiles.isEmpty()) {
        QCOMPARE(result.keptEntry, QString());
        QVERIFY(!QFileInfo::exists(path(u"Backup"_s)));
        return;
    }
    QCOMPARE(result.keptEntry, kKeepName);
    QStringList expected;
    for (const QString& suffix : keptFiles)
        expected << kAria + suffix;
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
    const backup::SaveOperation result = backup::restoreFiles(
        *m_services, installation(),
        {{path(fail), path(u"storage/universe/12_34_-5_6.world"_s), u"universe"_s}}, kKeepName);

    QVERIFY(result.done());
    QCOMPARE(contentOf(u"storage/universe/12_34_-5_6.world"_s), "the player's world");
    QCOMPARE(contentOf(fail), "the player's world");
    QCOMPARE(contentOf(u"Backup/"_s + kKeepName + u"/universe/12_34_-5_6.world"_s), "fresh world");
    QCOMPARE(QDir(path(u"Backup/"_s + kKeepName)).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
             QStringList{u"universe"_s});
}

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
    QTest::newRow("keeping the live character") << u"MoveEntry"_s << 1 << int(Status::KeepFailed);
    QTest::newRow("keeping the live ship") << u"MoveEntry"_s << 2 << int(Status::KeepFailed);
    QTest::newRow("character into place") << u"MoveEntry"_s << 3 << int(Status::CommitFailed);
    QTest::newRow("ship into place") << u"MoveEntry"_s << 4 << int(Status::CommitFailed);
    // An entry of that name is there already: it is never mixed into.
    QTest::newRow("entry name taken") << QString() << 0 << int(Status::KeepFailed);
    // The game rotated its copies since they were listed.
    QTest::newRow("copy gone") << u"gone"_s << 0 << int(Status::CopyFailed);
}

void GameCopyRestoreTest::failureAtAnyStepLeavesEveryFileAsItWas() {
    QFETCH(QString, operation);
    QFETCH(int, call);
    QFETCH(int, status);
    makeSaves();
    const QString aria = u"storage/player/"_s + kAria;
    QString copy = path(aria + u".shipworld.bak3"_s);
    if (operation.isEmpty())
        QVERIFY(testfiles::write(path(u"Backup/"_s + kKeepName + u"/notes.txt"_s), "mine"));
    else if (operation == u"gone"_s)
        copy = path(aria + u".shipworld.bak4"_s);
    else
        m_services->failingCall = {{operation, call}};
    const QStringList before = snapshot();

    const backup::SaveOperation result = backup::restoreFiles(
        *m_services, installation(),
        {{path(aria + u".player.bak3"_s), path(aria + u".player"_s), u"player"_s},
         {copy, path(aria + u".shipworld"_s), u"player"_s}},
        kKeepName);

    QCOMPARE(int(result.status), status);
    QVERIFY(!result.failure.ok);
    QVERIFY(!result.failure.failedPath.isEmpty());
    QVERIFY(!fileops::reasonText(result.failure.error).isEmpty());
    QCOMPARE(result.keptEntry, QString());
    QCOMPARE(snapshot(), before);
}

QUILLMERE_GUI_TEST_MAIN(GameCopyRestoreTest)
#include "game_copy_restore_test.moc"
