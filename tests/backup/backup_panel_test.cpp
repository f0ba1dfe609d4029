/*
 * Drives BackupPanel through its real widgets. Each test gets a temporary game folder with saves,
 * a temporary program folder holding the settings file and an XDG trash, and a FakeDesktopServices
 * that records calls, messages and questions and can be told to fail. Tests click controls by
 * object name, then check the disk, the entry list, the status labels and the recorded messages.
 * init() builds a fresh panel in a shown window before every test, and cleanup() tears everything
 * down in reverse order. Helpers such as filesBelow, entriesOnDisk and entriesWithPrefix turn
 * folder state into sorted string lists that compare directly. The last group repeats backup,
 * restore and running-game checks for a game whose saves live under a storage folder located
 * through todaysgame.
 */
#include "backup/backup_panel.h"
#include "chosen_game_folder.h"

#include "config/saved_settings.h"
#include "fake_desktop_services.h"
#include "game/backup_manifest.h"
#include "journal/journal.h"
#include "named_process.h"
#include "rename_fault.h"
#include "test_files.h"
#include "todays_game.h"
#include "ui/progress_job.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <memory>
#include <optional>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

// Expected as the whole text of each message shown when a backup or restore is refused because a
// game process is seen; compared through messageTexts().
const QString kGameRunning = u"检测到游戏可能正在运行，请关闭后再试！"_s;
// The single message expected whenever copying an entry fails, whatever the cause.
const QString kBackupFailedMessage =
    u"备份失败，存档未能完整复制！请检查磁盘空间和文件权限后再试。"_s;
// Shown when the chosen parts leave nothing to copy; in that case no entry folder is made at all.
const QString kNothingToBackUp = u"没有找到可备份的存档，未创建备份！"_s;
// Seven numeric groups: year, month, day, then hour, minute, second and millisecond, as the panel
// stamps entry names. \d+ accepts unpadded numbers. Captures 1 to 7 are read back in order to
// rebuild a QDateTime.
const QString kTimestampPattern = u"(\\d+)-(\\d+)-(\\d+)_(\\d+)_(\\d+)_(\\d+)_(\\d+)"_s;

} // namespace

// QTest runs each private slot as a test, calling init() before and cleanup() after it; a slot
// ending in _data supplies the rows its namesake runs once per row.
class BackupPanelTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void openingNeedsAChosenGameFolder();
    void openingCreatesBackupRootAndListsFoldersOnly();
    void choicesMirrorIntoTheirChildBoxes();
    void entryNameCarriesCustomNameAndLocalTime_data();
    void entryNameCarriesCustomNameAndLocalTime();
    void forbiddenCharacterRefusesTheBackup_data();
    void forbiddenCharacterRefusesTheBackup();
    void hiddenCustomNameRefusesTheBackup_data();
    void hiddenCustomNameRefusesTheBackup();
    void choicesDecideWhatIsCopied_data();
    void choicesDecideWhatIsCopied();
    void runningGameRefusesBackupAndRestoreButNotDelete_data();
    void runningGameRefusesBackupAndRestoreButNotDelete();
    void runningGameIsFoundInTheProcessTable();
    void restoreReplacesAndKeepsWhatItReplaced();
    void restoreIntoAGameWithoutSavesYet();
    void anEntryOfSingleFilesPutsBackOnlyThoseFiles();
    void deletedEntriesGoToTheTrash();
    void deletingForGoodIsAskedFirst();
    void autoBackupChoiceIsSavedAtOnce();
    void withoutSelectionRestoreAndDeleteTouchNothing();
    void failedCopyLeavesNoHalfBackup_data();
    void failedCopyLeavesNoHalfBackup();
    void failedRestoreIsReported_data();
    void failedRestoreIsReported();
    void readOnlyFolderIsBackedUpAndRestoredWhole();
    void copyRunsWhileTheWindowWaitsUnderAModalHold();

    // The following three tests use the layout where the start file exists and the saves are kept
    // under a storage folder.
    void todaysBackupCopiesTheGamesSaves_data();
    void todaysBackupCopiesTheGamesSaves();
    void todaysRestoreGoesBackWhereTheGameKeepsThem();
    void todaysRunningGameRefusesBackupAndRestore();

private:
    // Every helper path is relative to the temporary game folder, so tests read like paths inside
    // an install.
    QString gamePath(const QString& relative) const { return m_game->filePath(relative); }
    QStringList filesBelow(const QString& relative) const;
    void makeFile(const QString& relative, const QByteArray& content = "save") const;
    QByteArray contentOf(const QString& relative) const;
    QStringList entriesOnDisk() const;
    QStringList listedEntries() const;
    QString entryPath(const QString& entry, const QString& relative = QString()) const;
    void click(const QString& name) const;
    // box, label and list find controls by object name anywhere below m_panel, matching the names
    // the panel gives its widgets.
    QCheckBox* box(const QString& name) const { return m_panel->findChild<QCheckBox*>(name); }
    QString label(const QString& name) const { return m_panel->findChild<QLabel*>(name)->text(); }
    // List6 is the list of backup entries that restore and delete act on.
    QListWidget* list() const { return m_panel->findChild<QListWidget*>(u"List6"_s); }

    QStringList entriesWithPrefix(const QString& prefix) const;

    // Stands in for the game install; created fresh in init() so each test starts from the same
    // fixture files.
    std::unique_ptr<QTemporaryDir> m_game;
    // Holds option.ini and the XDG data folder, keeping settings and trash apart from the game
    // folder.
    std::unique_ptr<QTemporaryDir> m_program;
    std::unique_ptr<SavedSettings> m_settings;
    // Assigning a string here changes the folder the panel sees through its model, which is how
    // tests switch between a valid path and placeholder text.
    ChosenGameFolder m_gameFolderText;
    // One object serves as all three service interfaces the panel takes, so every call lands in
    // the same records.
    std::unique_ptr<FakeDesktopServices> m_services;
    // Owns m_panel and m_otherPanel as children; destroying it destroys both.
    std::unique_ptr<QWidget> m_window;
    // Not owned here: its parent m_window deletes it.
    BackupPanel* m_panel = nullptr;
    // Created after m_panel, so it is the window's last child until the panel raises itself.
    QWidget* m_otherPanel = nullptr;
};

// The game folder path is set before the panel is built, so the panel starts with a valid chosen
// folder.
void BackupPanelTest::init() {
    m_game = std::make_unique<QTemporaryDir>();
    m_gameFolderText = QDir::toNativeSeparators(m_game->path());
    // Fixture saves: three player files, one mod, a modsbak folder and a game executable. Their
    // contents are checked by later tests, for example "hero" for a1b2.player.
    makeFile(u"player/a1b2.player"_s, "hero");
    makeFile(u"player/a1b2.shipworld"_s, "ship");
    makeFile(u"player/a1b2.metadata"_s, "meta");
    makeFile(u"mods/lamps/lamps.modinfo"_s, "{}");
    makeFile(u"modsbak/old/old.modinfo"_s, "{}");
    makeFile(u"win32/starbound.exe"_s, "game");

    m_program = std::make_unique<QTemporaryDir>();
    // A settings file in a new temporary folder, so no setting carries over from an earlier test.
    m_settings = std::make_unique<SavedSettings>(m_program->filePath(u"option.ini"_s));
    // A trash of the test's own.
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_program->filePath(u"data"_s)));

    m_services = std::make_unique<FakeDesktopServices>();
    m_window = std::make_unique<QWidget>();
    // The panel is parented to m_window; the journal folder comes from the services so tests can
    // later open the same journal.
    m_panel = new BackupPanel(*m_services, *m_services, *m_services, m_services->journalFolder(),
                              *m_settings, m_gameFolderText.model, m_window.get());
    // Another panel in front, as in the main window's stack.
    m_otherPanel = new QWidget(m_window.get());
    // Shown so that clicks and modal holds behave as on screen.
    m_window->show();
}

// Reverse order of creation: the window, and with it the panel, goes first, while the services,
// settings and folders it refers to still exist. The folders go last.
void BackupPanelTest::cleanup() {
    m_window.reset();
    m_services.reset();
    m_settings.reset();
    m_program.reset();
    m_game.reset();
}

// Matches only names that are exactly the prefix, an underscore and a timestamp, so an entry of
// another kind is not counted. The prefix goes into the pattern as regex text; the prefixes used
// here are plain characters.
QStringList BackupPanelTest::entriesWithPrefix(const QString& prefix) const {
    return entriesOnDisk().filter(
        QRegularExpression(u"^"_s + prefix + u"_"_s + kTimestampPattern + u"$"_s));
}

// Creates missing parent folders first, so any nested path can be written in one call. The default
// content is "save"; the file is closed when it goes out of scope.
void BackupPanelTest::makeFile(const QString& relative, const QByteArray& content) const {
    QDir().mkpath(QFileInfo(gamePath(relative)).path());
    QFile file(gamePath(relative));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// Returns "<missing>" for a file that cannot be opened, so a comparison fails with a readable
// value rather than an empty one.
QByteArray BackupPanelTest::contentOf(const QString& relative) const {
    QFile file(gamePath(relative));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Only folders directly inside Backup, sorted by name. QDir leaves out hidden names unless asked,
// so a half-made dotted entry and stray files are not counted.
QStringList BackupPanelTest::entriesOnDisk() const {
    return QDir(gamePath(u"Backup"_s)).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

// Row order as the widget shows it, for comparison with entriesOnDisk().
QStringList BackupPanelTest::listedEntries() const {
    QStringList names;
    for (int row = 0; row < list()->count(); ++row)
        names << list()->item(row)->text();
    return names;
}

// Example: entryPath("manual", "player/a.player") gives "Backup/manual/player/a.player"; with no
// relative part it gives "Backup/manual".
QString BackupPanelTest::entryPath(const QString& entry, const QString& relative) const {
    return relative.isEmpty() ? u"Backup/"_s + entry : u"Backup/"_s + entry + u'/' + relative;
}

// A control missing by that name fails the test with its name as the message.
void BackupPanelTest::click(const QString& name) const {
    QWidget* control = m_panel->findChild<QWidget*>(name);
    QVERIFY2(control, qPrintable(name));
    // A check box takes the click on its indicator, at its left end.
    const QPoint at = qobject_cast<QCheckBox*>(control) ? QPoint(6, control->height() / 2)
                                                        : control->rect().center();
    // Sends a press and release at that point, so the widget reacts as it would to a real click.
    QTest::mouseClick(control, Qt::LeftButton, {}, at);
}

// Placeholder text in place of a path should be refused with one message.
void BackupPanelTest::openingNeedsAChosenGameFolder() {
    m_gameFolderText = u"点击右侧按钮选择游戏安装目录"_s;
    m_panel->openPanel();
    // The panel must neither come to the front nor make a Backup folder for the bad path.
    QCOMPARE(m_services->messageTexts(), QStringList{u"请选择游戏路径！"_s});
    // A widget that raises itself moves to the end of its parent's children, so the other panel
    // staying last shows the backup panel did not come forward.
    QCOMPARE(m_window->children().last(), m_otherPanel);
    QVERIFY(!m_services->calls.join(u'\n').contains(u"MakeFolder"_s));

    // With a real path the panel comes forward, and no second message is added.
    m_gameFolderText = QDir::toNativeSeparators(m_game->path());
    m_panel->openPanel();
    QCOMPARE(m_window->children().last(), m_panel);
    QCOMPARE(m_services->messages.size(), 1);
}

void BackupPanelTest::openingCreatesBackupRootAndListsFoldersOnly() {
    m_panel->openPanel();
    // Opening creates the Backup folder, empty at first, with nothing selected.
    QVERIFY(QFileInfo(gamePath(u"Backup"_s)).isDir());
    QCOMPARE(list()->count(), 0);
    QVERIFY(list()->selectedItems().isEmpty());

    // A plain folder, a timestamped folder, a hidden folder and a file: only the two non-hidden
    // folders may be listed.
    QDir().mkpath(gamePath(u"Backup/手工备份"_s));
    QDir().mkpath(gamePath(u"Backup/beforeupdate_2014-3-25_14_5_9_37"_s));
    QDir().mkpath(gamePath(u"Backup/.hidden"_s));
    makeFile(u"Backup/notes.txt"_s);
    m_panel->openPanel();
    // Sorted by name: the ASCII name comes before the CJK one.
    QCOMPARE(listedEntries(), (QStringList{u"beforeupdate_2014-3-25_14_5_9_37"_s, u"手工备份"_s}));
    // After reopening, the first row is current and is the only selected one.
    QCOMPARE(list()->currentRow(), 0);
    QCOMPARE(list()->selectedItems().size(), 1);
}

void BackupPanelTest::choicesMirrorIntoTheirChildBoxes() {
    // Check11 is the player parent box, on by default; Check15 is the universe parent box, off by
    // default. The listed boxes are their children.
    const QStringList playerParts = {u"Check12"_s, u"Check13"_s, u"Check14"_s};
    const QStringList universeParts = {u"Check16"_s, u"Check17"_s, u"Check18"_s,
                                       u"Check19"_s, u"Check20"_s, u"Check21"_s};
    // Children are disabled: they only follow their parent and cannot be picked one by one.
    for (const QString& name : playerParts + universeParts)
        QVERIFY2(!box(name)->isEnabled(), qPrintable(name));

    // One click each turns player off and universe on, and each child follows its own parent.
    click(u"Check11"_s);
    click(u"Check15"_s);
    QVERIFY(!box(u"Check11"_s)->isChecked());
    QVERIFY(box(u"Check15"_s)->isChecked());
    for (const QString& name : playerParts)
        QVERIFY2(!box(name)->isChecked(), qPrintable(name));
    for (const QString& name : universeParts)
        QVERIFY2(box(name)->isChecked(), qPrintable(name));

    // A second click each swaps both back, and the children follow again.
    click(u"Check11"_s);
    click(u"Check15"_s);
    for (const QString& name : playerParts)
        QVERIFY2(box(name)->isChecked(), qPrintable(name));
    for (const QString& name : universeParts)
        QVERIFY2(!box(name)->isChecked(), qPrintable(name));
}

void BackupPanelTest::entryNameCarriesCustomNameAndLocalTime_data() {
    QTest::addColumn<QString>("customName");
    QTest::addColumn<QString>("prefix");
    // An empty custom name gives an entry that is only the timestamp, with no leading underscore.
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("plain") << u"beforeupdate"_s << u"beforeupdate_"_s;
    QTest::newRow("chinese") << u"更新前"_s << u"更新前_"_s;
    // Dots inside a name are kept, and the test escapes the prefix so they match literally.
    QTest::newRow("dots inside") << u"v1.0.x"_s << u"v1.0.x_"_s;
    // Only the start of a name is the program's, and only a whole device name.
    QTest::newRow("automatic inside") << u"我的自动"_s << u"我的自动_"_s;
    // CONSOLE starts like the device name CON but is not that name, so it is accepted.
    QTest::newRow("longer than a device") << u"CONSOLE"_s << u"CONSOLE_"_s;
}

// The name typed in Text9 becomes the entry prefix when Command30, the backup button, is clicked.
void BackupPanelTest::entryNameCarriesCustomNameAndLocalTime() {
    QFETCH(QString, customName);
    QFETCH(QString, prefix);
    m_panel->openPanel();
    m_panel->findChild<QLineEdit*>(u"Text9"_s)->setText(customName);
    // The click is bracketed by two clock readings, so the stamp must fall between them in local
    // time.
    const QDateTime before = QDateTime::currentDateTime();
    click(u"Command30"_s);
    const QDateTime after = QDateTime::currentDateTime();

    QCOMPARE(entriesOnDisk().size(), 1);
    const QString entry = entriesOnDisk().constFirst();
    // The prefix is escaped because names such as "v1.0.x" hold regex characters.
    const auto match =
        QRegularExpression(u"^"_s + QRegularExpression::escape(prefix) + kTimestampPattern + u"$"_s)
            .match(entry);
    QVERIFY2(match.hasMatch(), qPrintable(entry));
    // Captures 1 to 3 form the date and 4 to 7 the time with milliseconds, so the check holds to
    // the millisecond.
    const QDateTime stamped(
        QDate(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt()),
        QTime(match.captured(4).toInt(), match.captured(5).toInt(), match.captured(6).toInt(),
              match.captured(7).toInt()));
    QVERIFY2(before <= stamped && stamped <= after, qPrintable(entry));
    // Label59 shows the backup status; a good backup lists its entry and adds no message.
    QCOMPARE(label(u"Label59"_s), u"备份完成"_s);
    QCOMPARE(listedEntries(), QStringList{entry});
    QVERIFY(m_services->messages.isEmpty());
}

void BackupPanelTest::forbiddenCharacterRefusesTheBackup_data() {
    // One message for the characters listed in it, another for the rest Windows refuses (question
    // mark and control characters).
    const QString eight = u"自定义备份名中不能含有\\ / : * \"\" < > |"_s;
    // The rest of what Windows refuses in a file name: no folder could be made.
    const QString refused = u"自定义备份名中不能含有?或控制字符（如换行、制表符）！"_s;
    QTest::addColumn<QString>("customName");
    QTest::addColumn<QString>("message");
    QTest::newRow("colon") << u"a:b"_s << eight;
    QTest::newRow("bar") << u"x|y"_s << eight;
    QTest::newRow("quote") << u"say \"hi\""_s << eight;
    QTest::newRow("backslash") << u"a\\b"_s << eight;
    QTest::newRow("question mark") << u"why?"_s << refused;
    QTest::newRow("tab") << u"a\tb"_s << refused;
    QTest::newRow("line break") << u"a\nb"_s << refused;
    // Embedded NUL and unit separator: both are control characters and must give the second
    // message.
    QTest::newRow("nul") << u"a"_s + QChar(0) + u"b"_s << refused;
    QTest::newRow("unit separator") << u"a"_s + QChar(0x1f) + u"b"_s << refused;
    // The program's own entries begin so: a player's entry named so would
    // later be taken for one of them.
    const QString reserved = u"自定义备份名不能以“自动”“还原前”“安装前”开头！"_s;
    // Names starting with any of the three reserved words are refused, whatever follows them.
    QTest::newRow("automatic") << u"自动"_s << reserved;
    QTest::newRow("automatic, longer") << u"自动存档"_s << reserved;
    QTest::newRow("before restore") << u"还原前"_s << reserved;
    QTest::newRow("before install") << u"安装前_1"_s << reserved;
    // Names Windows keeps for itself, refused on every system.
    const QString device =
        u"自定义备份名不能是CON、PRN、AUX、NUL、COM1、LPT1等系统保留的名称，也不能以.或空格结尾！"_s;
    QTest::newRow("CON") << u"CON"_s << device;
    // A device name is refused even with an extension, and in any letter case, as "com1" shows.
    QTest::newRow("nul with an extension") << u"nul.txt"_s << device;
    QTest::newRow("COM1") << u"com1"_s << device;
    QTest::newRow("LPT9") << u"LPT9"_s << device;
    // A trailing dot or blank gets the device message too, since that message also covers such
    // endings.
    QTest::newRow("trailing dot") << u"存档."_s << device;
    QTest::newRow("trailing blank") << u"存档 "_s << device;
}

// Each refused name must give exactly its message and leave no trace at all.
void BackupPanelTest::forbiddenCharacterRefusesTheBackup() {
    QFETCH(QString, customName);
    QFETCH(QString, message);
    m_panel->openPanel();
    // Cleared after openPanel, so the Backup folder that opening creates is not counted as a
    // MakeFolder call.
    m_services->calls.clear();
    m_panel->findChild<QLineEdit*>(u"Text9"_s)->setText(customName);
    click(u"Command30"_s);
    QCOMPARE(m_services->messageTexts(), QStringList{message});
    QCOMPARE(entriesOnDisk(), QStringList());
    // Not even a folder is attempted, let alone left behind.
    QCOMPARE(m_services->calls.filter(u"MakeFolder"_s), QStringList());
    // The status label stays empty when a name is refused.
    QCOMPARE(label(u"Label59"_s), QString());
}

void BackupPanelTest::hiddenCustomNameRefusesTheBackup_data() {
    QTest::addColumn<QString>("customName");
    // A leading dot, and the special names "." and "..", all give the same message.
    QTest::newRow("leading dot") << u".x"_s;
    QTest::newRow("dot") << u"."_s;
    QTest::newRow("dot dot") << u".."_s;
}

// On Linux an entry named ".x_<time>" is hidden: it would never be listed, so
// it could be neither restored nor deleted.
void BackupPanelTest::hiddenCustomNameRefusesTheBackup() {
#ifdef Q_OS_WIN
    // Only on Windows is a leading dot not a hidden name, so the rows have nothing to check there.
    QSKIP("a leading dot hides nothing on Windows");
#endif
    QFETCH(QString, customName);
    m_panel->openPanel();
    m_services->calls.clear();
    m_panel->findChild<QLineEdit*>(u"Text9"_s)->setText(customName);
    click(u"Command30"_s);
    QCOMPARE(m_services->messageTexts(), QStringList{u"自定义备份名不能以.开头！"_s});
    // Listing with hidden names too: Backup must stay wholly empty.
    QCOMPARE(QDir(gamePath(u"Backup"_s))
                 .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList());
    QCOMPARE(m_services->calls.filter(u"MakeFolder"_s), QStringList());
    QCOMPARE(label(u"Label59"_s), QString());
}

void BackupPanelTest::choicesDecideWhatIsCopied_data() {
    QTest::addColumn<bool>("player");
    QTest::addColumn<bool>("universe");
    QTest::addColumn<bool>("mods");
    QTest::addColumn<bool>("universeOnDisk");
    QTest::addColumn<QStringList>("copied");
    // Columns are the three parent boxes' states and whether a universe exists on disk. "defaults"
    // copies only player, since only Check11 starts ticked.
    QTest::newRow("defaults") << true << false << false << true << QStringList{u"player"_s};
    QTest::newRow("all three") << true << true << true << true
                               << QStringList{u"mods"_s, u"player"_s, u"universe"_s};
    // Universe chosen but absent: it is skipped without error and player alone is copied.
    QTest::newRow("no universe yet") << true << true << false << false << QStringList{u"player"_s};
    // With nothing to copy no entry is made: an empty one would look like a
    // backup in the list.
    QTest::newRow("nothing chosen") << false << false << false << true << QStringList();
    QTest::newRow("only a universe that is not there yet")
        << false << true << false << false << QStringList();
}

// Each run clicks from the default state: Check11 off for player, Check15 on for universe, Check22
// on for mods.
void BackupPanelTest::choicesDecideWhatIsCopied() {
    QFETCH(bool, player);
    QFETCH(bool, universe);
    QFETCH(bool, mods);
    QFETCH(bool, universeOnDisk);
    QFETCH(QStringList, copied);
    // The universe folder exists only when the row asks for it.
    if (universeOnDisk)
        makeFile(u"universe/clientcontext/world.world"_s, "world");
    m_panel->openPanel();
    if (!player)
        click(u"Check11"_s);
    if (universe)
        click(u"Check15"_s);
    if (mods)
        click(u"Check22"_s);
    click(u"Command30"_s);

    // Nothing to copy: one message, no status, and no folder made inside Backup.
    if (copied.isEmpty()) {
        QCOMPARE(m_services->messageTexts(), QStringList{kNothingToBackUp});
        QCOMPARE(label(u"Label59"_s), QString());
        QCOMPARE(entriesOnDisk(), QStringList());
        // The trailing space and path select only MakeFolder calls inside Backup, not the creation
        // of Backup itself during opening.
        QCOMPARE(m_services->calls.filter(u"MakeFolder "_s + gamePath(u"Backup/"_s)),
                 QStringList());
        return;
    }
    QCOMPARE(label(u"Label59"_s), u"备份完成"_s);
    QVERIFY(m_services->messages.isEmpty());
    QCOMPARE(entriesOnDisk().size(), 1);
    const QString entry = entriesOnDisk().constFirst();
    QCOMPARE(listedEntries(), QStringList{entry});
    // The entry holds exactly the copied parts, by sorted name, with the manifest excluded by the
    // folder-only listing.
    QCOMPARE(QDir(gamePath(entryPath(entry)))
                 .entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name),
             copied);
    // The manifest must record a manual backup and the same parts; its order is not relied on, so
    // it is sorted before comparing.
    const auto manifest = game::readBackupManifest(gamePath(entryPath(entry)));
    QVERIFY(manifest);
    QCOMPARE(manifest->kind, game::BackupKind::Manual);
    QStringList parts = manifest->parts;
    parts.sort();
    QCOMPARE(parts, copied);
    // One known file per copied part, checked by content, shows each part was copied and not just
    // made.
    if (copied.contains(u"player"_s))
        QCOMPARE(contentOf(entryPath(entry, u"player/a1b2.shipworld"_s)), "ship");
    if (copied.contains(u"universe"_s))
        QCOMPARE(contentOf(entryPath(entry, u"universe/clientcontext/world.world"_s)), "world");
    if (copied.contains(u"mods"_s))
        QCOMPARE(contentOf(entryPath(entry, u"mods/lamps/lamps.modinfo"_s)), "{}");
    // The backup button is usable again after a finished backup.
    QVERIFY(m_panel->findChild<QPushButton*>(u"Command30"_s)->isEnabled());
}

void BackupPanelTest::runningGameRefusesBackupAndRestoreButNotDelete_data() {
    QTest::addColumn<QString>("executable");
    QTest::newRow("DirectX") << u"starbound.exe"_s;
    QTest::newRow("OpenGL") << u"starbound_opengl.exe"_s;
    // The server writes the same universe.
    QTest::newRow("server") << u"starbound_server.exe"_s;
}

void BackupPanelTest::runningGameRefusesBackupAndRestoreButNotDelete() {
    // Where the system's trash refuses the entry (Wine has no recycle bin),
    // the delete for good is asked first: yes.
    m_services->questionDefault = true;
    QFETCH(QString, executable);
    // An existing entry named manual, to restore and delete later.
    makeFile(u"Backup/manual/player/a1b2.player"_s, "old hero");
    m_panel->openPanel();
    // First a backup while nothing runs, to show the refusal below comes from the running process
    // alone.
    click(u"Command30"_s);
    QCOMPARE(label(u"Label59"_s), u"备份完成"_s);
    const QStringList before = entriesOnDisk();
    QCOMPARE(before.size(), 2);

    // From here the fake reports this executable as running.
    m_services->runningProcesses = {executable};
    click(u"Command30"_s);
    QCOMPARE(m_services->messageTexts(), QStringList{kGameRunning});
    QCOMPARE(label(u"Label59"_s), QString());
    QCOMPARE(entriesOnDisk(), before);

    // Restore (Command31) of manual is refused with a second copy of the same message, and
    // Label94, the restore status, stays empty.
    list()->setCurrentRow(listedEntries().indexOf(u"manual"_s));
    click(u"Command31"_s);
    QCOMPARE(m_services->messageTexts(), (QStringList{kGameRunning, kGameRunning}));
    QCOMPARE(label(u"Label94"_s), QString());
    QCOMPARE(contentOf(u"player/a1b2.player"_s), "hero");
    // The backup's one copy; the refused restore made none.
    QCOMPARE(m_services->calls.filter(u"CopyTree"_s).size(), 1);

    // Delete (Command32) is not blocked by the running game: manual goes and no third message is
    // added.
    click(u"Command32"_s);
    QCOMPARE(entriesOnDisk().size(), 1);
    QVERIFY(!entriesOnDisk().contains(u"manual"_s));
    QCOMPARE(m_services->messages.size(), 2);
}

void BackupPanelTest::runningGameIsFoundInTheProcessTable() {
    // A real process named like the OpenGL game.
    QTemporaryDir programs;
    // A real process whose name the panel must find in the system's process table.
    const NamedProcess game(programs, u"starbound_opengl.exe"_s);
    QVERIFY(game.id() > 0);

    // The fake consults the real process table instead of runningProcesses.
    m_services->realProcesses = true;
    m_panel->openPanel();
    click(u"Command30"_s);
    QCOMPARE(m_services->messageTexts(), QStringList{kGameRunning});
    // The refusal left no entry.
    QCOMPARE(entriesOnDisk(), QStringList());
}

// A character made after the backup must not stay beside the restored ones
// (a .player next to a stale .shipworld); what the restore replaced is kept
// as an entry, so the restore can be undone.
void BackupPanelTest::restoreReplacesAndKeepsWhatItReplaced() {
    // manual holds a character deleted since, and other is a second entry. A character made since
    // and a universe are also in place.
    makeFile(u"Backup/manual/player/a1b2.player"_s, "old hero");
    makeFile(u"Backup/manual/player/gone.player"_s, "deleted since");
    makeFile(u"Backup/other/player/a1b2.player"_s, "other hero");
    makeFile(u"player/new.player"_s, "made since");
    makeFile(u"universe/u.world"_s, "current world");
    const QStringList playerBefore = filesBelow(u"player"_s);
    m_panel->openPanel();
    // Both entries are listed, and the first, manual, is selected, so the restore acts on it.
    QCOMPARE(listedEntries(), (QStringList{u"manual"_s, u"other"_s}));
    QCOMPARE(list()->selectedItems().constFirst()->text(), u"manual"_s);

    click(u"Command31"_s);
    QCOMPARE(label(u"Label94"_s), u"还原完成"_s);
    QVERIFY(m_services->messages.isEmpty());
    // player becomes exactly the entry's player: new.player is gone and gone.player is back.
    QCOMPARE(filesBelow(u"player"_s), filesBelow(u"Backup/manual/player"_s));
    QCOMPARE(filesBelow(u"player"_s),
             (QStringList{u"a1b2.player=old hero"_s, u"gone.player=deleted since"_s}));
    // What the entry does not hold is not touched.
    QCOMPARE(contentOf(u"universe/u.world"_s), "current world");
    QCOMPARE(contentOf(u"mods/lamps/lamps.modinfo"_s), "{}");
    // The replaced saves, whole and alone, in an entry of their own.
    const QStringList kept = entriesWithPrefix(u"还原前"_s);
    QCOMPARE(kept.size(), 1);
    // The kept entry holds the prior player files under player/. The "^" pattern inserts the
    // prefix at the start of each line, so "a1b2.player=hero" becomes "player/a1b2.player=hero".
    QCOMPARE(filesBelow(entryPath(kept.first())),
             QStringList(playerBefore).replaceInStrings(QRegularExpression(u"^"_s), u"player/"_s));
    QVERIFY(listedEntries().contains(kept.first()));
    // Nothing is left beside the saves.
    QCOMPARE(QDir(m_game->path())
                 .entryList(QDir::Hidden | QDir::AllEntries | QDir::NoDotAndDotDot)
                 .filter(u"quillmere"_s),
             QStringList());
    // Restore and delete are usable again.
    QVERIFY(m_panel->findChild<QPushButton*>(u"Command31"_s)->isEnabled());
    QVERIFY(m_panel->findChild<QPushButton*>(u"Command32"_s)->isEnabled());

    // Undone by restoring the kept entry.
    list()->setCurrentRow(listedEntries().indexOf(kept.first()));
    QTest::qWait(2); // the next entry's timestamp differs
    click(u"Command31"_s);
    QCOMPARE(filesBelow(u"player"_s), playerBefore);
    // The second restore keeps what it replaced too, so there are two 还原前 entries.
    QCOMPARE(entriesWithPrefix(u"还原前"_s).size(), 2);
}

// A reinstalled game has no storage yet: its folders are made.
void BackupPanelTest::restoreIntoAGameWithoutSavesYet() {
    // The start file marks the game as using the storage layout.
    makeFile(todaysgame::kStartFile, "#!/bin/sh");
    makeFile(u"Backup/manual/player/c3d4.player"_s, "hero");
    makeFile(u"Backup/manual/universe/alpha.world"_s, "world");
    // storage does not exist before the restore, so the restore must create it.
    QVERIFY(!QFileInfo::exists(gamePath(u"storage"_s)));
    m_panel->openPanel();
    click(u"Command31"_s);
    QCOMPARE(label(u"Label94"_s), u"还原完成"_s);
    QVERIFY(m_services->messages.isEmpty());
    // Both parts land under storage, made from nothing.
    QCOMPARE(filesBelow(u"storage"_s),
             (QStringList{u"player/c3d4.player=hero"_s, u"universe/alpha.world=world"_s}));
    // Nothing was replaced, so nothing was kept.
    QCOMPARE(entriesOnDisk(), QStringList{u"manual"_s});
}

// What a restore of the game's own copies replaced is kept as single files;
// restoring that entry must not take the other characters out of player.
void BackupPanelTest::anEntryOfSingleFilesPutsBackOnlyThoseFiles() {
    // An entry of single files: one player file plus the note file the panel writes beside such
    // files.
    makeFile(u"Backup/还原前_2020-1-1_0_0_0_0/player/a1b2.player"_s, "hero before");
    makeFile(u"Backup/还原前_2020-1-1_0_0_0_0/单个文件备份说明.txt"_s, "note");
    makeFile(u"player/other.player"_s, "another hero");
    m_panel->openPanel();
    click(u"Command31"_s);

    QCOMPARE(label(u"Label94"_s), u"还原完成"_s);
    QVERIFY(m_services->messages.isEmpty());
    // Only a1b2.player changes; the other character and a1b2's other files stay.
    QCOMPARE(filesBelow(u"player"_s),
             (QStringList{u"a1b2.metadata=meta"_s, u"a1b2.player=hero before"_s,
                          u"a1b2.shipworld=ship"_s, u"other.player=another hero"_s}));
    // The restored entry itself is left as it was.
    QCOMPARE(contentOf(u"Backup/还原前_2020-1-1_0_0_0_0/player/a1b2.player"_s), "hero before");
    // A new 还原前 entry appears besides the old one.
    QStringList kept = entriesWithPrefix(u"还原前"_s);
    kept.removeAll(u"还原前_2020-1-1_0_0_0_0"_s);
    QCOMPARE(kept.size(), 1);
    const QStringList keptFiles = filesBelow(entryPath(kept.first()));
    // It holds only the replaced file and a new note. "player/…" sorts before the CJK note name,
    // so the note is last.
    QCOMPARE(keptFiles.size(), 2);
    QCOMPARE(keptFiles.first(), u"player/a1b2.player=hero"_s);
    QVERIFY(keptFiles.last().startsWith(u"单个文件备份说明.txt="_s));
}

void BackupPanelTest::deletedEntriesGoToTheTrash() {
#ifdef Q_OS_WIN
    // The test depends on the XDG trash set up in init().
    QSKIP("Windows' trash is the recycle bin, which Wine does not have");
#endif
    makeFile(u"Backup/manual/player/a1b2.player"_s, "old hero");
    makeFile(u"Backup/second/player/a1b2.player"_s, "second");
    m_panel->openPanel();
    // Deletes the selected first row, manual, and leaves second.
    click(u"Command32"_s);
    QCOMPARE(entriesOnDisk(), QStringList{u"second"_s});
    // The trash is under the XDG_DATA_HOME set in init(): Trash/files/<entry name>.
    QFile trashed(m_program->filePath(u"data/Trash/files/manual/player/a1b2.player"_s));
    QVERIFY(trashed.open(QIODevice::ReadOnly));
    QCOMPARE(trashed.readAll(), "old hero");
    // A successful move to the trash asks nothing.
    QVERIFY(m_services->questions.isEmpty());
}

void BackupPanelTest::deletingForGoodIsAskedFirst() {
    const QString ask = u"无法移到回收站，要永久删除吗？"_s;
    makeFile(u"Backup/manual/player/a1b2.player"_s, "old hero");
    makeFile(u"Backup/second/player/a1b2.player"_s, "second");
    makeFile(u"Backup/second/universe/u.world"_s, "world");
    // Where the system keeps no trash, a No keeps the entry as it is.
    m_services->failing << u"MoveToTrash"_s;
    m_panel->openPanel();
    // Answering no leaves both entries and their files as they were.
    m_services->questionAnswers = {false};
    click(u"Command32"_s);
    QCOMPARE(m_services->questions, QStringList{ask});
    QCOMPARE(entriesOnDisk(), (QStringList{u"manual"_s, u"second"_s}));
    QCOMPARE(contentOf(u"Backup/manual/player/a1b2.player"_s), "old hero");

    // A Yes deletes it, and nothing of it stays hidden.
    m_services->questionAnswers = {true};
    click(u"Command32"_s);
    QCOMPARE(m_services->questions, (QStringList{ask, ask}));
    QCOMPARE(entriesOnDisk(), QStringList{u"second"_s});
    // No hidden leftover of the deleted entry remains in Backup.
    QCOMPARE(QDir(gamePath(u"Backup"_s))
                 .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{u"second"_s});
    // The delete leaves no unfinished journal record for the next start.
    QVERIFY(journal::Journal(m_services->journalFolder()).unfinished().isEmpty());
    QVERIFY(m_services->messages.isEmpty());

    // A file that cannot be deleted is named with the reason, and what is
    // left keeps the entry's name.
    const QString locked = gamePath(u"Backup/second/universe/u.world"_s);
    QVERIFY(QFile::setPermissions(locked, QFile::ReadOwner));
    m_services->questionAnswers = {true};
    click(u"Command32"_s);
    QCOMPARE(m_services->messageTexts().size(), 1);
    const QString message = m_services->messageTexts().first();
    // The message names the entry and the native path of the file that stayed.
    QVERIFY2(message.startsWith(u"备份「second」未能完全删除：没有权限，或文件为只读（"_s) &&
                 message.contains(QDir::toNativeSeparators(locked)),
             qPrintable(message));
    // The entry keeps its name, its file and its place in the list.
    QCOMPARE(entriesOnDisk(), QStringList{u"second"_s});
    QCOMPARE(contentOf(u"Backup/second/universe/u.world"_s), "world");
    QCOMPARE(listedEntries(), QStringList{u"second"_s});
    // Write access is given back so the temporary folder can be removed at cleanup.
    QVERIFY(QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner));
}

void BackupPanelTest::autoBackupChoiceIsSavedAtOnce() {
    // Check25 is the automatic backup option; it starts unticked with no setting saved.
    QCheckBox* autoBackup = box(u"Check25"_s);
    QVERIFY(autoBackup);
    QCOMPARE(autoBackup->text(), u"启动游戏前自动备份存档"_s);
    QVERIFY(!autoBackup->isChecked());
    // The "missing" default proves the key does not exist yet.
    QCOMPARE(m_settings->ReadSetting(u"AutoBackup"_s, u"missing"_s), u"missing"_s);

    click(u"Check25"_s);
    // Ticking writes AutoBackup=1 right away and a keep count of 5 when none is set.
    QCOMPARE(m_settings->ReadSetting(u"AutoBackup"_s, QString()), u"1"_s);
    QCOMPARE(m_settings->ReadSetting(u"AutoBackupKeep"_s, QString()), u"5"_s);
    // A panel made later (the next start) shows it ticked.
    BackupPanel next(*m_services, *m_services, *m_services, m_services->journalFolder(),
                     *m_settings, m_gameFolderText.model);
    QVERIFY(next.findChild<QCheckBox*>(u"Check25"_s)->isChecked());

    // Unticking writes 0 and leaves a keep count that is already there as it is.
    m_settings->WriteSetting(u"AutoBackupKeep"_s, u"3"_s);
    click(u"Check25"_s);
    QCOMPARE(m_settings->ReadSetting(u"AutoBackup"_s, QString()), u"0"_s);
    QCOMPARE(m_settings->ReadSetting(u"AutoBackupKeep"_s, QString()), u"3"_s);
}

void BackupPanelTest::withoutSelectionRestoreAndDeleteTouchNothing() {
    makeFile(u"Backup/manual/player/a1b2.player"_s, "old hero");
    m_panel->openPanel();
    // With nothing selected, delete removes nothing.
    list()->clearSelection();
    click(u"Command32"_s);
    QCOMPARE(entriesOnDisk(), QStringList{u"manual"_s});

    list()->clearSelection();
    click(u"Command31"_s);
    // Restore with nothing selected still shows the done status, yet copies, trashes and deletes
    // nothing.
    QCOMPARE(label(u"Label94"_s), u"还原完成"_s);
    QCOMPARE(contentOf(u"player/a1b2.player"_s), "hero");
    // No folder named after the entry appears at the root.
    QVERIFY(!QFileInfo::exists(gamePath(u"manual"_s)));
    QCOMPARE(m_services->calls.filter(u"CopyTree"_s), QStringList());
    QCOMPARE(m_services->calls.filter(u"MoveToTrash"_s), QStringList());
    QCOMPARE(m_services->calls.filter(u"DeleteEntry"_s), QStringList());
}

void BackupPanelTest::failedCopyLeavesNoHalfBackup_data() {
    QTest::addColumn<QString>("cause");
    // Three causes: CopyTree told to fail, a file in universe that cannot be read, and Backup
    // replaced by a plain file.
    QTest::newRow("copy refused") << u"fake"_s;
    QTest::newRow("unreadable save file") << u"fifo"_s;
    QTest::newRow("Backup is a file") << u"backup file"_s;
}

void BackupPanelTest::failedCopyLeavesNoHalfBackup() {
    QFETCH(QString, cause);
    makeFile(u"universe/clientcontext/world.world"_s, "world");
    m_panel->openPanel();
    std::optional<testfiles::UnreadableFile> pipe;
    if (cause == u"fake"_s) {
        // Every CopyTree call fails.
        m_services->failing = {u"CopyTree"_s};
    } else if (cause == u"fifo"_s) {
        // The player copy succeeds; the universe copy then meets a file it
        // cannot copy, and the entry already holding player must go.
        pipe.emplace(gamePath(u"universe/pipe"_s));
        QVERIFY(pipe->ok());
    } else {
        // With Backup a file, no entry folder can be made below it.
        QVERIFY(QDir(gamePath(u"Backup"_s)).removeRecursively());
        makeFile(u"Backup"_s, "not a folder");
    }
    // Universe is chosen so that player is copied first and universe second, which the fifo case
    // needs.
    click(u"Check15"_s);
    click(u"Command30"_s);

    QCOMPARE(label(u"Label59"_s), u"备份失败"_s);
    QCOMPARE(m_services->messageTexts(), QStringList{kBackupFailedMessage});
    QCOMPARE(entriesOnDisk(), QStringList());
    // Nor a hidden half of it, nor a record waiting for the next start.
    if (cause != u"backup file"_s)
        QCOMPARE(QDir(gamePath(u"Backup"_s))
                     .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList());
    // No journal record is left for a later start to finish.
    QVERIFY(journal::Journal(m_services->journalFolder()).unfinished().isEmpty());
    QCOMPARE(list()->count(), 0);
    QVERIFY(m_panel->findChild<QPushButton*>(u"Command30"_s)->isEnabled());
    // The live saves are untouched whatever failed.
    QCOMPARE(contentOf(u"player/a1b2.player"_s), "hero");
}

void BackupPanelTest::failedRestoreIsReported_data() {
    QTest::addColumn<QString>("failing");
    QTest::addColumn<int>("fromCall");
    QTest::addColumn<QString>("message");
    // fromCall gives the count at which the failure starts, as the rows' comments describe.
    QTest::newRow("copy of the entry breaks off")
        << u"CopyTree"_s << 2 << u"还原失败：备份中的存档未能完整复制"_s;
    // The renames of the switch: player and universe set aside, then the
    // copies into their places.
    QTest::newRow("current saves cannot be kept") << u"rename"_s << 2 << u"无法先保留现有存档"_s;
    // Both kept, the first copy in place, then the second rename fails.
    QTest::newRow("copy cannot take its place") << u"rename"_s << 4 << u"还原失败："_s;
}

// Whatever step fails, the saves are as they were and nothing is left over.
void BackupPanelTest::failedRestoreIsReported() {
    // The failure comes from RenameFaultAt with EACCES for renames, or from the fake's failingCall
    // for its own calls.
    QFETCH(QString, failing);
    QFETCH(int, fromCall);
    QFETCH(QString, message);
    makeFile(u"universe/u.world"_s, "current world");
    makeFile(u"Backup/manual/player/a1b2.player"_s, "old hero");
    makeFile(u"Backup/manual/universe/u.world"_s, "old world");
    // A snapshot of the whole game folder, Backup included, so any change anywhere fails the test.
    const QStringList before = filesBelow(QString());
    m_panel->openPanel();
    std::optional<RenameFaultAt> renameFault;
    if (failing == u"rename"_s)
        renameFault.emplace(fromCall, EACCES);
    else
        m_services->failingCall = {{failing, fromCall}};
    click(u"Command31"_s);

    // One message starting with the row's text, and the restore status set to failed.
    QCOMPARE(label(u"Label94"_s), u"还原失败"_s);
    QCOMPARE(m_services->messageTexts().size(), 1);
    QVERIFY2(m_services->messageTexts().first().startsWith(message),
             qPrintable(m_services->messageTexts().first()));
    // Same files with same contents: no kept entry made and no save changed.
    QCOMPARE(filesBelow(QString()), before);
    QCOMPARE(QDir(m_game->path())
                 .entryList(QDir::Hidden | QDir::AllEntries | QDir::NoDotAndDotDot)
                 .filter(u"quillmere"_s),
             QStringList());
    // The entry stays listed, and restore and delete are usable again.
    QCOMPARE(listedEntries(), QStringList{u"manual"_s});
    QVERIFY(m_panel->findChild<QPushButton*>(u"Command31"_s)->isEnabled());
    QVERIFY(m_panel->findChild<QPushButton*>(u"Command32"_s)->isEnabled());
}

// The tests run as root, which writes into read-only folders anyway: what a
// normal user would meet shows in the modes the copy gets.
void BackupPanelTest::readOnlyFolderIsBackedUpAndRestoredWhole() {
    makeFile(u"player/locked/b.player"_s, "kept aside");
    const QString locked = gamePath(u"player/locked"_s);
    // chmod is checked to return 0 inside the lambda; a failure fails the test.
    const auto setMode = [](const QString& path, mode_t mode) {
        QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode), 0);
    };
    // Permission bits only, or 0 when stat fails.
    const auto modeOf = [](const QString& path) {
        struct stat info {};
        return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0u;
    };
    // The folder becomes read-only, 0555.
    setMode(locked, 0555);
    // The scope guard makes the folder writable again on any exit, so it can be removed.
    const auto writable =
        qScopeGuard([&] { ::chmod(QFile::encodeName(locked).constData(), 0755); });
    m_panel->openPanel();
    click(u"Command30"_s);
    QCOMPARE(label(u"Label59"_s), u"备份完成"_s);
    QVERIFY(m_services->messages.isEmpty());
    const QString entry = entriesOnDisk().constFirst();
    QCOMPARE(contentOf(entryPath(entry, u"player/locked/b.player"_s)), "kept aside");
    // The copy's folder gets owner read, write and execute even though the source had 0555, so the
    // entry can later be changed and deleted.
    QCOMPARE(modeOf(gamePath(entryPath(entry, u"player/locked"_s))) & 0700u, 0700u);

    // Made writable just long enough to remove the file, then locked again before the restore.
    setMode(locked, 0755);
    QVERIFY(QFile::remove(gamePath(u"player/locked/b.player"_s)));
    setMode(locked, 0555);
    click(u"Command31"_s);
    QCOMPARE(label(u"Label94"_s), u"还原完成"_s);
    QVERIFY(m_services->messages.isEmpty());
    // The restore brings the file back into the read-only folder.
    QCOMPARE(contentOf(u"player/locked/b.player"_s), "kept aside");
    // The replaced read-only folder went whole into the kept entry.
    const QStringList kept = entriesWithPrefix(u"还原前"_s);
    QCOMPARE(kept.size(), 1);
    // The kept entry holds the replaced folder as it was: present but empty.
    QVERIFY(QFileInfo(gamePath(entryPath(kept.first(), u"player/locked"_s))).isDir());
    QVERIFY(!QFileInfo::exists(gamePath(entryPath(kept.first(), u"player/locked/b.player"_s))));

    // Both entries can be deleted, read-only folders and all.
    m_services->failing << u"MoveToTrash"_s;
    m_services->questionAnswers = {true, true};
    setMode(gamePath(entryPath(kept.first(), u"player/locked"_s)), 0555);
    click(u"Command32"_s);
    click(u"Command32"_s);
    QCOMPARE(entriesOnDisk(), QStringList());
}

void BackupPanelTest::copyRunsWhileTheWindowWaitsUnderAModalHold() {
    m_panel->openPanel();
    // The copy stops after its first file until the window has been seen.
    QSemaphore firstFileCopied;
    QSemaphore mayGoOn;
    std::atomic<bool> held = false;
    QString hold;
    QString progress;
    QString status;
    // Starts as "<not read>", so a check that never ran fails the comparison.
    QStringList visibleMeanwhile{u"<not read>"_s};
    QStringList hiddenMeanwhile;
    bool backupButtonEnabled = true;
    // Runs while the copy is paused. It records the modal hold's name and waits with QTRY for its
    // label to report one copied file. It also reads the backup status, the visible and hidden
    // entries, and whether the backup button is enabled.
    const auto lookAtTheWindow = [&] {
        const QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal->isVisible()) {
            hold = modal->objectName();
            QTRY_VERIFY(modal->findChild<QLabel*>()->text().contains(u"已复制 1 个文件"_s));
            progress = modal->findChild<QLabel*>()->text();
        }
        status = label(u"Label59"_s);
        // Half made, the entry is not one the list could show.
        visibleMeanwhile = entriesOnDisk();
        hiddenMeanwhile =
            QDir(gamePath(u"Backup"_s)).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
        backupButtonEnabled = m_panel->findChild<QPushButton*>(u"Command30"_s)->isEnabled();
    };
    // Where the copy runs in place (Windows), the window is looked at between
    // two files, when the progress lets the events in.
    constexpr bool inPlace = ui::ProgressJob::kPlacement == ui::ProgressJob::Placement::InPlace;
    // Called after each copied file. The atomic exchange lets only the first call act, and every
    // later one returns at once.
    m_services->afterEachCopiedFile = [&] {
        if (held.exchange(true))
            return;
        if (inPlace) {
            lookAtTheWindow();
            return;
        }
        // Signals the first file, then waits up to 10 seconds for the window to be looked at.
        firstFileCopied.release();
        mayGoOn.tryAcquire(1, 10000);
    };
    if (!inPlace)
        QTimer::singleShot(0, this, [&] {
            if (!firstFileCopied.tryAcquire(1, 10000))
                return;
            lookAtTheWindow();
            mayGoOn.release();
        });
    // The click returns only after the whole backup has finished.
    click(u"Command30"_s);

    // The modal hold is the widget named copyProgress, and the status reads the in-progress text.
    QCOMPARE(hold, u"copyProgress"_s);
    QVERIFY2(progress.contains(u"已复制 1 个文件"_s), qPrintable(progress));
    QCOMPARE(status, u"备份中.."_s);
#ifndef Q_OS_WIN // where a leading dot hides nothing, the panel leaves such names out
    // The half-made entry is not visible to a listing that leaves out hidden names.
    QCOMPARE(visibleMeanwhile, QStringList());
#endif
    QCOMPARE(hiddenMeanwhile.size(), 1);
    // The half-made entry is a dotted folder named "." + final name + ".quillmere-new", and it was
    // renamed to the final name once complete.
    QCOMPARE(hiddenMeanwhile.first(), u"."_s + entriesOnDisk().constFirst() + u".quillmere-new"_s);
    // The backup button was disabled during the copy.
    QVERIFY(!backupButtonEnabled);
    // The modal hold is gone afterwards, and a file copied after the pause is present in the
    // entry.
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    QCOMPARE(label(u"Label59"_s), u"备份完成"_s);
    QCOMPARE(contentOf(entryPath(entriesOnDisk().constFirst(), u"player/a1b2.metadata"_s)), "meta");
}

// Every file below a folder of the game with its content, "name=content".
QStringList BackupPanelTest::filesBelow(const QString& relative) const {
    QStringList files;
    const QDir root(gamePath(relative));
    // Regular files only, hidden ones included, at any depth; folders appear only through their
    // files' paths.
    QDirIterator it(root.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // The program's note of each entry is read by the tests of the kinds.
        if (QFileInfo(path).fileName() == game::kBackupManifestName)
            continue;
        QFile file(path);
        // Paths are relative to the given folder; an unreadable file shows "?" as its content.
        files << root.relativeFilePath(path) + u'=' +
                     QString::fromUtf8(file.open(QIODevice::ReadOnly) ? file.readAll() : "?");
    }
    // Sorted, because the iterator's order is not fixed.
    files.sort();
    return files;
}

void BackupPanelTest::todaysBackupCopiesTheGamesSaves_data() {
    // An empty bootFile writes no sbinit.config, so the saves stay in storage.
    QTest::addColumn<QByteArray>("bootFile");
    QTest::addColumn<QString>("storage");
    QTest::newRow("storage as shipped") << QByteArray() << u"storage"_s;
    // The config holds a comment and a relative path. From the platform folder, "../saves/today/"
    // reaches saves/today under the game root, which the row's second column expects.
    QTest::newRow("storage moved by the boot file")
        << QByteArray(R"({ /* moved */ "storageDirectory" : "../saves/today/" })")
        << u"saves/today"_s;
}

void BackupPanelTest::todaysBackupCopiesTheGamesSaves() {
    QFETCH(QByteArray, bootFile);
    QFETCH(QString, storage);
    // The 2014 saves of init() stay at the root as an update leaves them.
    makeFile(todaysgame::kStartFile, "#!/bin/sh");
    if (!bootFile.isEmpty())
        makeFile(todaysgame::inPlatformFolder(u"sbinit.config"_s), bootFile);
    makeFile(storage + u"/player/c3d4.player"_s, "today's hero");
    makeFile(storage + u"/player/c3d4.shipworld"_s, "today's ship");
    makeFile(storage + u"/universe/alpha.world"_s, "today's world");
    // A settings file in storage is not among the copied parts.
    makeFile(storage + u"/starbound.config"_s, "settings");
    makeFile(u"mods/packed.pak"_s, "pak");
    m_panel->openPanel();
    // setChecked ticks the parent boxes directly, with no click.
    box(u"Check15"_s)->setChecked(true);
    box(u"Check22"_s)->setChecked(true);
    click(u"Command30"_s);

    QCOMPARE(label(u"Label59"_s), u"备份完成"_s);
    QCOMPARE(entriesOnDisk().size(), 1);
    const QString entry = entryPath(entriesOnDisk().first());
    // The entry format of the 2014 layout: player, universe and mods.
    QCOMPARE(QDir(gamePath(entry)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             (QStringList{u"mods"_s, u"player"_s, u"universe"_s}));
    // Each part matches its source exactly; the root saves from init() are not copied.
    QCOMPARE(filesBelow(entry + u"/player"_s), filesBelow(storage + u"/player"_s));
    QCOMPARE(filesBelow(entry + u"/universe"_s), filesBelow(storage + u"/universe"_s));
    QCOMPARE(filesBelow(entry + u"/mods"_s), filesBelow(u"mods"_s));
    QVERIFY(filesBelow(entry + u"/player"_s).contains(u"c3d4.player=today's hero"_s));
    QVERIFY(m_services->messages.isEmpty());
}

void BackupPanelTest::todaysRestoreGoesBackWhereTheGameKeepsThem() {
    // Current saves under storage, including a character made since the entry.
    makeFile(u"storage/player/c3d4.player"_s, "today's hero");
    makeFile(u"storage/player/new.player"_s, "made since");
    makeFile(u"storage/universe/alpha.world"_s, "today's world");
    // An entry as either layout makes it.
    makeFile(u"Backup/manual/player/c3d4.player"_s, "older hero");
    makeFile(u"Backup/manual/universe/beta.world"_s, "older world");
    makeFile(u"Backup/manual/mods/lamps/lamps.modinfo"_s, "older lamps");
    m_panel->openPanel();
    click(u"Command31"_s);

    QCOMPARE(label(u"Label94"_s), u"还原完成"_s);
    // storage becomes exactly the entry's player and universe, and new.player is gone.
    QCOMPARE(filesBelow(u"storage"_s), (QStringList{u"player/c3d4.player=older hero"_s,
                                                    u"universe/beta.world=older world"_s}));
    // Mods go back to the root, replacing lamps' content.
    QCOMPARE(filesBelow(u"mods"_s), QStringList{u"lamps/lamps.modinfo=older lamps"_s});
    const QStringList kept = entriesWithPrefix(u"还原前"_s);
    QCOMPARE(kept.size(), 1);
    // The kept entry holds the replaced storage saves and root mods in the same three-part form.
    QCOMPARE(
        filesBelow(entryPath(kept.first())),
        (QStringList{u"mods/lamps/lamps.modinfo={}"_s, u"player/c3d4.player=today's hero"_s,
                     u"player/new.player=made since"_s, u"universe/alpha.world=today's world"_s}));
    // Nothing of the entry lands at the root.
    QCOMPARE(filesBelow(u"player"_s), (QStringList{u"a1b2.metadata=meta"_s, u"a1b2.player=hero"_s,
                                                   u"a1b2.shipworld=ship"_s}));
    QVERIFY(!QFileInfo::exists(gamePath(u"universe"_s)));
    QVERIFY(m_services->messages.isEmpty());
}

void BackupPanelTest::todaysRunningGameRefusesBackupAndRestore() {
    makeFile(u"storage/player/c3d4.player"_s, "today's hero");
    makeFile(u"Backup/manual/player/c3d4.player"_s, "older hero");
    // A real process named like today's game on this system.
    QTemporaryDir programs;
    // A real process named as todaysgame gives for this system.
    const NamedProcess game(programs, todaysgame::kGame);
    QVERIFY(game.id() > 0);

    // The panel must read the real process table to refuse.
    m_services->realProcesses = true;
    m_panel->openPanel();
    click(u"Command30"_s);
    click(u"Command31"_s);
    // Backup and restore each give the running-game message.
    QCOMPARE(m_services->messageTexts(), (QStringList{kGameRunning, kGameRunning}));
    QCOMPARE(entriesOnDisk(), QStringList{u"manual"_s});
    QCOMPARE(contentOf(u"storage/player/c3d4.player"_s), "today's hero");
    // Neither started a copy: the entry list and storage saves are unchanged.
    QVERIFY(m_services->calls.filter(u"CopyTree"_s).isEmpty());
}

// Creates the QApplication the widgets need and runs every test slot in this class.
QTEST_MAIN(BackupPanelTest)
#include "backup_panel_test.moc"
