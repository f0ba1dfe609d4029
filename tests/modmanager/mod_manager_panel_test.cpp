/*
 * Drives a real ModManagerPanel in a shown window and checks both the files on disk and the
 * panel's two lists. Each test gets a fresh temporary folder holding the game folder, whose name
 * has a space and two-byte characters, and a private trash under XDG_DATA_HOME. One
 * FakeDesktopServices object stands in for the three service interfaces the panel takes: it
 * records calls, messages and questions, answers questions from a script, and can report processes
 * as running or refuse chosen calls. A test assigns m_gameFolder, whose model the panel reads, and
 * then calls openPanel, reloadForNewGameFolder, installFiles or offerDownload. It then clicks
 * entries and buttons, which are found by object name. Rename failures are injected through
 * files::native::setRenameFault, and cleanup clears the hook before the next test.
 */
#include "archive_writer.h"
#include "chosen_game_folder.h"
#include "fake_desktop_services.h"
#include "game/game_installation.h"
#include "journal/journal.h"
#include "modmanager/mod_manager_panel.h"
#include "pak_writer.h"
#include "platform/files/rename_no_replace.h"
#include "test_files.h"
#include "todays_game.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cerrno>
#include <sys/stat.h>

using namespace Qt::StringLiterals;
using namespace modmanager;

namespace {

// Row texts in display order, including any caption rows.
QStringList texts(const QListWidget* list) {
    QStringList result;
    for (int row = 0; row < list->count(); ++row)
        result << list->item(row)->text();
    return result;
}

// The first selected row's text, or an empty string when nothing is selected.
QString selected(const QListWidget* list) {
    const auto items = list->selectedItems();
    return items.isEmpty() ? QString() : items.first()->text();
}

} // namespace

// QTest runs every private slot as a test, with init before and cleanup after each one; the _data
// slots supply the rows for the slot of the same name.
class ModManagerPanelTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void placeholderAsksForFolderAndChangesNothing();
    void missingFoldersAreCreated();
    void vanishedGameFolderGivesEmptyListsSilently();
    void listsFoldersThenExactCasePackedFiles();
    void clickingOneListClearsTheOther();
    void disableAndEnableMoveWholeEntries_data();
    void disableAndEnableMoveWholeEntries();
    void selectionAfterEachAction();
    void nameClashMovesNothing_data();
    void nameClashMovesNothing();
    void disableReadsOnlyTheEnabledList();
    void deleteTouchesOnlyTheSelectedSide();
    void deleteOfPatternLikeNameKeepsOtherFiles();
    void todaysGameUsesItsModFolderAndTheRootsModsbak_data();
    void todaysGameUsesItsModFolderAndTheRootsModsbak();
    void todaysListsOfferOnlyWhatTheGameLoads();
    void everyModFolderOfTheBootFileIsListed();
    void pakFilesAreDisabledEnabledAndDeleted();
    void detailsShowWhatTheSelectedModSays_data();
    void detailsShowWhatTheSelectedModSays();
    void the2014LayoutShowsNoDetails();
    void notesFollowTheLayoutOfTheFolder();
    void workshopItemsAreListedReadOnly();
    void deletesGoToTheTrash();
    void linkedModsMoveAndGoAsLinks();
    void refusedWhileGameOrServerRuns_data();
    void refusedWhileGameOrServerRuns();
    void failuresNameTheModAndTheReason();
    void moveBetweenVolumesIsWholeOrNothing();
    void renamesAcrossVolumesFallBackToACopy();
    void installButtonPicksArchivesAndAsksFirst_data();
    void installButtonPicksArchivesAndAsksFirst();
    void droppedArchivesAreInstalled();
    void installIsRefusedWhileGameRuns();
    void largeArchiveUnpacksUnderADialogThatCancels();
    void downloadsAreOfferedWhenTheyAreMods();

private:
    // Paths are computed from the current m_gameFolder on every call, so a test that changes the
    // game folder gets the new MOD folder from then on.
    QString mods(const QString& name = QString()) const;
    QString modsbak(const QString& name = QString()) const;
    QListWidget* list(const QString& name) const;
    void click(const QString& buttonName);
    void clickEntry(QListWidget* list, const QString& text);
    // Makes the game folder one of today's layout (a Linux game at its root).
    void makeTodaysGame() const;
    QString details() const;

    // Holds every file the test makes. It is reset last in cleanup, after the window and services
    // that still refer to paths inside it.
    std::unique_ptr<QTemporaryDir> m_dir;
    // The trash lies inside the test folder, at data/Trash under the XDG_DATA_HOME set in init.
    // Trashed entries appear there under files/, with a .trashinfo record under info/.
    QDir m_trash;
    ChosenGameFolder m_gameFolder;
    std::unique_ptr<FakeDesktopServices> m_services;
    std::unique_ptr<QWidget> m_window;
    // Owned by m_window as its child widget and destroyed with it.
    ModManagerPanel* m_panel = nullptr;
    // Created after the panel, so it is the window's last child and lies on top until the panel
    // raises itself.
    QWidget* m_otherPanel = nullptr;
};

// Every test starts with a new temporary folder, services and window, so nothing from one test
// reaches the next.
void ModManagerPanelTest::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // A blank and Chinese characters, as real install folders have.
    m_gameFolder = QDir::toNativeSeparators(m_dir->filePath(u"Star bound 星界"_s));
    QVERIFY(QDir().mkpath(m_gameFolder));
    // A trash of the test's own.
    m_trash = QDir(m_dir->filePath(u"data/Trash"_s));
    // Set before the services and panel are made, so the desktop trash they reach resolves inside
    // the test folder rather than the user's own.
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_dir->filePath(u"data"_s)));
    m_services = std::make_unique<FakeDesktopServices>();
    m_window = std::make_unique<QWidget>();
    m_window->resize(900, 600);
    // The fake object is passed once for each of the three service roles, together with its
    // journal folder and the model of the chosen game folder.
    m_panel = new ModManagerPanel(*m_services, *m_services, *m_services,
                                  m_services->journalFolder(), m_gameFolder.model, m_window.get());
    // Another panel lies on top, as in the main window.
    m_otherPanel = new QFrame(m_window.get());
    // The window is shown and exposed before any test, so mouse clicks land on real geometry and
    // label sizes are computed.
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

// The rename fault is cleared first, so a hook that captures a test's locals cannot outlive them.
// The window goes before the services it refers to, and the folder goes last.
void ModManagerPanelTest::cleanup() {
    files::native::setRenameFault({});
    m_window.reset();
    m_services.reset();
    m_dir.reset();
}

QString ModManagerPanelTest::mods(const QString& name) const {
    const QString folder = game::modsFolder(m_gameFolder);
    return name.isEmpty() ? folder : QDir::toNativeSeparators(QDir(folder).filePath(name));
}

QString ModManagerPanelTest::modsbak(const QString& name) const {
    const QString folder = game::disabledModsFolder(m_gameFolder);
    return name.isEmpty() ? folder : QDir::toNativeSeparators(QDir(folder).filePath(name));
}

QListWidget* ModManagerPanelTest::list(const QString& name) const {
    return m_panel->findChild<QListWidget*>(name);
}

// The button must exist and be enabled. A QVERIFY failure returns only from this helper, and the
// test is still reported as failed.
void ModManagerPanelTest::click(const QString& buttonName) {
    auto* button = m_panel->findChild<QPushButton*>(buttonName);
    QVERIFY(button);
    QVERIFY(button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
}

// Exactly one row must match. Scrolling first keeps the row's rectangle inside the viewport, so
// the click at its centre selects it as a user's click would, including clearing the other list.
void ModManagerPanelTest::clickEntry(QListWidget* list, const QString& text) {
    const auto items = list->findItems(text, Qt::MatchExactly);
    QCOMPARE(items.size(), 1);
    list->scrollToItem(items.first());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(items.first()).center());
}

// With the placeholder in place of a folder, the panel asks the player to choose a folder, leaves
// its "loading" rows in place, does not raise itself and creates no folder.
void ModManagerPanelTest::placeholderAsksForFolderAndChangesNothing() {
    m_gameFolder = game::kFolderPlaceholder;
    m_panel->openPanel();
    QCOMPARE(m_services->messageTexts(), QStringList{u"请选择游戏路径！"_s});
    QCOMPARE(texts(list(kEnabledList)), QStringList{u"读取中..."_s});
    QCOMPARE(texts(list(kDisabledList)), QStringList{u"读取中..."_s});
    QCOMPARE(m_window->children().last(), m_otherPanel); // still in front
    QVERIFY(!m_services->calls.join(u'\n').contains(u"MakeFolder"_s));
}

// Opening on an existing game folder creates both MOD folders, then raises the panel, making it
// the window's last child.
void ModManagerPanelTest::missingFoldersAreCreated() {
    m_panel->openPanel();
    QVERIFY(QFileInfo(mods()).isDir());
    QVERIFY(QFileInfo(modsbak()).isDir());
    QCOMPARE(list(kEnabledList)->count(), 0);
    QCOMPARE(list(kDisabledList)->count(), 0);
    QCOMPARE(m_window->children().last(), m_panel);
    QVERIFY(m_services->messages.isEmpty());
}

// A game folder that no longer exists is not recreated, and no message is shown; the lists are
// simply empty.
void ModManagerPanelTest::vanishedGameFolderGivesEmptyListsSilently() {
    m_gameFolder = QDir::toNativeSeparators(m_dir->filePath(u"gone/deeper"_s));
    m_panel->openPanel();
    QCOMPARE(list(kEnabledList)->count(), 0);
    QCOMPARE(list(kDisabledList)->count(), 0);
    QVERIFY(m_services->messages.isEmpty());
    QVERIFY(!QFileInfo::exists(m_gameFolder));
}

void ModManagerPanelTest::listsFoldersThenExactCasePackedFiles() {
    for (const QString& folder : {u"B"_s, u"a"_s, u".hidden"_s, u"f.modpak"_s})
        QVERIFY(testfiles::write(mods(folder + u"/content.txt"_s), "x"));
    for (const QString& file : {u"x.modpak"_s, u"y.MODPAK"_s, u"readme.txt"_s, u".secret.modpak"_s})
        QVERIFY(testfiles::write(mods(file), "x"));
    QVERIFY(testfiles::write(modsbak(u"old.modpak"_s), "x"));
    QVERIFY(testfiles::write(modsbak(u"Old Folder/content.txt"_s), "x"));

    m_panel->openPanel();
    // The listing gives folders in the Windows order (case ignored). A name
    // with a leading dot is hidden on Linux only.
#ifdef Q_OS_WIN
    QCOMPARE(texts(list(kEnabledList)), (QStringList{u".hidden"_s, u"a"_s, u"B"_s, u"f.modpak"_s,
                                                     u".secret.modpak"_s, u"x.modpak"_s}));
    // After opening, the first enabled entry is selected and the disabled list has no selection.
    QCOMPARE(selected(list(kEnabledList)), u".hidden"_s);
#else
    QCOMPARE(texts(list(kEnabledList)),
             (QStringList{u"a"_s, u"B"_s, u"f.modpak"_s, u"x.modpak"_s}));
    QCOMPARE(selected(list(kEnabledList)), u"a"_s);
#endif
    QCOMPARE(texts(list(kDisabledList)), (QStringList{u"Old Folder"_s, u"old.modpak"_s}));
    QCOMPARE(selected(list(kDisabledList)), QString());
    // Both lists are read as the game reads them: on Windows a MOD folder with
    // the hidden or system attribute is loaded, so it is listed (the Wine test
    // of the folder reader shows the two sights apart).
    QCOMPARE(m_services->listingSights, QList<files::native::Sight>(2, files::native::Sight::Game));
}

// Selecting a row in one list clears the selection in the other, so a button always acts on only
// one side.
void ModManagerPanelTest::clickingOneListClearsTheOther() {
    QVERIFY(testfiles::write(mods(u"a/x"_s), "x"));
    QVERIFY(testfiles::write(modsbak(u"b/x"_s), "x"));
    QVERIFY(testfiles::write(modsbak(u"c.modpak"_s), "x"));
    m_panel->openPanel();

    clickEntry(list(kDisabledList), u"c.modpak"_s);
    QCOMPARE(selected(list(kDisabledList)), u"c.modpak"_s);
    QCOMPARE(selected(list(kEnabledList)), QString());

    clickEntry(list(kEnabledList), u"a"_s);
    QCOMPARE(selected(list(kEnabledList)), u"a"_s);
    QCOMPARE(selected(list(kDisabledList)), QString());
}

// One row moves a folder with a nested file, to show the move takes the whole tree; the other
// moves a single packed file. Both names hold spaces, and one holds two-byte characters.
void ModManagerPanelTest::disableAndEnableMoveWholeEntries_data() {
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("file"); // a file inside the entry, or empty for a packed file
    QTest::newRow("folder with content") << u"Frackin 宇宙"_s << u"sub/data.json"_s;
    QTest::newRow("packed file") << u"weapons pack.modpak"_s << QString();
}

// inside is the file whose content is checked on both sides; for a packed MOD it is the entry
// itself.
void ModManagerPanelTest::disableAndEnableMoveWholeEntries() {
    QFETCH(QString, entry);
    QFETCH(QString, file);
    const QString inside = file.isEmpty() ? entry : entry + u'/' + file;
    QVERIFY(testfiles::write(mods(inside), "payload"));
    m_panel->openPanel();

    clickEntry(list(kEnabledList), entry);
    click(kDisableButton);
    QCOMPARE(testfiles::read(modsbak(inside)), QByteArray("payload"));
    QVERIFY(!QFileInfo::exists(mods(entry)));
    QCOMPARE(texts(list(kEnabledList)), QStringList());
    QCOMPARE(texts(list(kDisabledList)), QStringList{entry});

    clickEntry(list(kDisabledList), entry);
    click(kEnableButton);
    QCOMPARE(testfiles::read(mods(inside)), QByteArray("payload"));
    QVERIFY(!QFileInfo::exists(modsbak(entry)));
    QCOMPARE(texts(list(kEnabledList)), QStringList{entry});
    QCOMPARE(texts(list(kDisabledList)), QStringList());
}

// The disable, enable and delete buttons act on the current selection, and each leaves a selection
// that the next click relies on.
void ModManagerPanelTest::selectionAfterEachAction() {
    // Where the system's trash refuses the MOD (Wine has no recycle bin), the
    // delete for good is asked first: yes.
    m_services->questionDefault = true;
    for (const QString& folder : {u"a"_s, u"b"_s, u"c"_s})
        QVERIFY(testfiles::write(mods(folder + u"/x"_s), "x"));
    m_panel->openPanel();

    // Disable: the first enabled entry is selected.
    clickEntry(list(kEnabledList), u"b"_s);
    click(kDisableButton);
    QCOMPARE(texts(list(kDisabledList)), QStringList{u"b"_s});
    QCOMPARE(selected(list(kEnabledList)), u"a"_s);
    QCOMPARE(selected(list(kDisabledList)), QString());

    clickEntry(list(kEnabledList), u"c"_s);
    click(kDisableButton);
    QCOMPARE(texts(list(kDisabledList)), (QStringList{u"b"_s, u"c"_s}));

    // Enable: the first disabled entry is selected, the enabled list has none.
    clickEntry(list(kDisabledList), u"c"_s);
    click(kEnableButton);
    QCOMPARE(texts(list(kEnabledList)), (QStringList{u"a"_s, u"c"_s}));
    QCOMPARE(selected(list(kDisabledList)), u"b"_s);
    QCOMPARE(selected(list(kEnabledList)), QString());

    // Enable that empties the disabled list: the first enabled entry instead.
    click(kEnableButton);
    QCOMPARE(texts(list(kDisabledList)), QStringList());
    QCOMPARE(selected(list(kEnabledList)), u"a"_s);

    // Delete: refreshed, first enabled entry selected.
    clickEntry(list(kEnabledList), u"b"_s);
    click(kDeleteButton);
    QCOMPARE(texts(list(kEnabledList)), (QStringList{u"a"_s, u"c"_s}));
    QCOMPARE(selected(list(kEnabledList)), u"a"_s);
    QVERIFY(!QFileInfo::exists(mods(u"b"_s)));

    // Only the disabled list holds entries: its first one is selected.
    click(kDisableButton);
    click(kDisableButton);
    QCOMPARE(texts(list(kEnabledList)), QStringList());
    QCOMPARE(selected(list(kDisabledList)), u"a"_s);
}

// The target name already exists in the other folder, as a folder or as a file of the same name,
// in either direction.
void ModManagerPanelTest::nameClashMovesNothing_data() {
    QTest::addColumn<bool>("disable"); // else enable
    QTest::addColumn<QString>("sourceInside");
    QTest::addColumn<QString>("targetInside");
    QTest::newRow("disable folder onto folder") << true << u"m/a.txt"_s << u"m/b.txt"_s;
    QTest::newRow("enable folder onto folder") << false << u"m/a.txt"_s << u"m/b.txt"_s;
    QTest::newRow("disable file onto file") << true << u"m.modpak"_s << u"m.modpak"_s;
    QTest::newRow("enable file onto file") << false << u"m.modpak"_s << u"m.modpak"_s;
    QTest::newRow("disable folder onto file") << true << u"m.modpak/a.txt"_s << u"m.modpak"_s;
    QTest::newRow("enable file onto folder") << false << u"m.modpak"_s << u"m.modpak/b.txt"_s;
}

// source and target swap folders depending on direction, so one body covers disable and enable.
void ModManagerPanelTest::nameClashMovesNothing() {
    QFETCH(bool, disable);
    QFETCH(QString, sourceInside);
    QFETCH(QString, targetInside);
    const auto source = [&](const QString& n) { return disable ? mods(n) : modsbak(n); };
    const auto target = [&](const QString& n) { return disable ? modsbak(n) : mods(n); };
    QVERIFY(testfiles::write(source(sourceInside), "source"));
    QVERIFY(testfiles::write(target(targetInside), "target"));
    m_panel->openPanel();
    const QStringList enabledBefore = texts(list(kEnabledList));
    const QStringList disabledBefore = texts(list(kDisabledList));
    // The entry is the first path component; for "m.modpak/a.txt" it is the folder "m.modpak".
    const QString entry = sourceInside.section(u'/', 0, 0);

    clickEntry(list(disable ? kEnabledList : kDisabledList), entry);
    click(disable ? kDisableButton : kEnableButton);

    QCOMPARE(testfiles::read(source(sourceInside)), QByteArray("source"));
    QCOMPARE(testfiles::read(target(targetInside)), QByteArray("target"));
    // A folder target must still hold only its own single file. For a file target, listing it as a
    // folder gives nothing, so 0 is expected.
    QCOMPARE(QDir(target(entry)).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).size(),
             QFileInfo(target(entry)).isDir() ? 1 : 0);
    QCOMPARE(texts(list(kEnabledList)), enabledBefore);
    QCOMPARE(texts(list(kDisabledList)), disabledBefore);
    // The user learns why nothing moved, and which MOD it was.
    QCOMPARE(m_services->messageTexts().size(), 1);
    const QString message = m_services->messageTexts().first();
    QVERIFY2(message.startsWith(u"「"_s + entry + (disable ? u"」无法停用"_s : u"」无法启用"_s)) &&
                 message.contains(u"已有同名"_s),
             qPrintable(message));
}

// Disable acts only on an enabled selection. A selection in the disabled list makes it do nothing,
// and no move is even attempted.
void ModManagerPanelTest::disableReadsOnlyTheEnabledList() {
    QVERIFY(testfiles::write(mods(u"a/x"_s), "x"));
    QVERIFY(testfiles::write(modsbak(u"b/x"_s), "x"));
    m_panel->openPanel();
    clickEntry(list(kDisabledList), u"b"_s);
    click(kDisableButton);
    QVERIFY(QFileInfo::exists(mods(u"a/x"_s)));
    QVERIFY(QFileInfo::exists(modsbak(u"b/x"_s)));
    // Nothing was tried on the bare folder either.
    for (const QString& call : std::as_const(m_services->calls))
        QVERIFY2(!call.startsWith(u"MoveEntry"_s), qPrintable(call));
}

// The same entry names exist on both sides, with different content, so a delete that picked the
// wrong side would show up in the reads below.
void ModManagerPanelTest::deleteTouchesOnlyTheSelectedSide() {
    // Where the system's trash refuses the MOD (Wine has no recycle bin), the
    // delete for good is asked first: yes.
    m_services->questionDefault = true;
    QVERIFY(testfiles::write(mods(u"same/x.txt"_s), "enabled"));
    QVERIFY(testfiles::write(modsbak(u"same/x.txt"_s), "disabled"));
    QVERIFY(testfiles::write(mods(u"p.modpak"_s), "enabled"));
    QVERIFY(testfiles::write(modsbak(u"p.modpak"_s), "disabled"));
    m_panel->openPanel();

    clickEntry(list(kEnabledList), u"same"_s);
    click(kDeleteButton);
    QVERIFY(!QFileInfo::exists(mods(u"same"_s)));
    QCOMPARE(testfiles::read(modsbak(u"same/x.txt"_s)), QByteArray("disabled"));

    clickEntry(list(kDisabledList), u"p.modpak"_s);
    click(kDeleteButton);
    QVERIFY(!QFileInfo::exists(modsbak(u"p.modpak"_s)));
    QCOMPARE(testfiles::read(mods(u"p.modpak"_s)), QByteArray("enabled"));

    QCOMPARE(texts(list(kEnabledList)), QStringList{u"p.modpak"_s});
    QCOMPARE(texts(list(kDisabledList)), QStringList{u"same"_s});
}

// On Linux a file may be called "*.modpak"; deleting it must not take every
// other packed MOD with it.
void ModManagerPanelTest::deleteOfPatternLikeNameKeepsOtherFiles() {
#ifdef Q_OS_WIN
    // Windows file names cannot hold "*", so the entry this test needs cannot be made there.
    QSKIP("Windows' names hold no '*'");
#endif
    QVERIFY(testfiles::write(mods(u"*.modpak"_s), "odd"));
    QVERIFY(testfiles::write(mods(u"keep.modpak"_s), "keep"));
    m_panel->openPanel();
    clickEntry(list(kEnabledList), u"*.modpak"_s);
    click(kDeleteButton);
    QCOMPARE(testfiles::read(mods(u"keep.modpak"_s)), QByteArray("keep"));
    QVERIFY(texts(list(kEnabledList)).contains(u"keep.modpak"_s));
}

// picked is a sub-folder of the game root to choose as the game folder, with an empty value
// meaning the root. bootFile is the content of sbinit.config, with an empty value meaning no file.
// modFolder is where enabled MODs are expected. The third row's boot file ends its array line with
// a "//" comment, so it must be read with comments allowed.
void ModManagerPanelTest::todaysGameUsesItsModFolderAndTheRootsModsbak_data() {
    QTest::addColumn<QString>("picked"); // below the game root
    QTest::addColumn<QByteArray>("bootFile");
    QTest::addColumn<QString>("modFolder");
    QTest::newRow("game root, shipped MOD folder") << QString() << QByteArray() << u"mods"_s;
    QTest::newRow("platform folder picked")
        << todaysgame::kPlatformFolder << QByteArray() << u"mods"_s;
    QTest::newRow("MOD folder of the boot file")
        << QString() << QByteArray(R"({ "assetDirectories" : [ "../assets/", "../my mods/" ] // mine
                         })")
        << u"my mods"_s;
}

// Whatever folder was picked and whatever the boot file names, the game root is used, and modsbak
// stays at the root even when enabled MODs live in "my mods".
void ModManagerPanelTest::todaysGameUsesItsModFolderAndTheRootsModsbak() {
    QFETCH(QString, picked);
    QFETCH(QByteArray, bootFile);
    QFETCH(QString, modFolder);
    const QDir root(m_gameFolder);
    makeTodaysGame();
    if (!bootFile.isEmpty())
        QVERIFY(testfiles::write(root.filePath(todaysgame::inPlatformFolder(u"sbinit.config"_s)),
                                 bootFile));
    QVERIFY(testfiles::write(root.filePath(modFolder + u"/Lamps/_metadata"_s), "{}"));
    QVERIFY(testfiles::write(root.filePath(u"modsbak/Hats/_metadata"_s), "{}"));
    // The files are written relative to the root before the chosen folder moves to the platform
    // folder, so both cases see the same tree.
    if (!picked.isEmpty())
        m_gameFolder = QDir::toNativeSeparators(root.filePath(picked));
    m_panel->openPanel();
    QCOMPARE(texts(list(kEnabledList)), QStringList{u"Lamps"_s});
    QCOMPARE(texts(list(kDisabledList)), QStringList{u"Hats"_s});

    // No entry is clicked: the first enabled entry, "Lamps", is selected on opening.
    click(kDisableButton);
    QCOMPARE(testfiles::read(root.filePath(u"modsbak/Lamps/_metadata"_s)), QByteArray("{}"));
    QVERIFY(!QFileInfo::exists(root.filePath(modFolder + u"/Lamps"_s)));
    clickEntry(list(kDisabledList), u"Hats"_s);
    click(kEnableButton);
    QCOMPARE(testfiles::read(root.filePath(modFolder + u"/Hats/_metadata"_s)), QByteArray("{}"));
    // Nothing is made inside the platform folder.
    QStringList platformFolder{todaysgame::kGame};
    if (!bootFile.isEmpty())
        platformFolder.prepend(u"sbinit.config"_s);
    // The platform folder must hold only the game file, plus sbinit.config when one was written.
    QCOMPARE(QDir(root.filePath(todaysgame::kPlatformFolder))
                 .entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             platformFolder);
}

// Today's game keeps its saves in storage and has the check before launch;
// the notes say so, and go back to the 2014 texts with a 2014 folder.
void ModManagerPanelTest::notesFollowTheLayoutOfTheFolder() {
    // The four expected note texts, two for each layout.
    const QString backup2014 =
        u"建议：停用MOD前，请备份player和universe文件夹，以免在停用MOD后出现造成存档损坏等问题而怒删游戏！"_s;
    const QString check2014 =
        u"提示：目前MOD管理为测试版本，无MOD验证功能(即无法验证是否正确安装MOD)，后期版本将会添加此功能！"_s;
    const QString backupToday =
        u"建议：停用MOD前，请备份storage文件夹，以免在停用MOD后出现造成存档损坏等问题而怒删游戏！"_s;
    const QString checkToday =
        u"提示：每次启动游戏前会检查MOD（元数据、.pak文件、依赖和重名），发现问题会先询问是否仍然启动。"_s;
    // The notes are found by their object names; the names come from the panel's layout.
    auto* backupNote = m_panel->findChild<QLabel*>(u"Label40"_s);
    auto* checkNote = m_panel->findChild<QLabel*>(u"Label68"_s);
    QVERIFY(backupNote && checkNote);
    const QString beta = m_gameFolder;
    const QString today = QDir::toNativeSeparators(m_dir->filePath(u"today"_s));
    // A second game folder of today's layout, made the same way as in makeTodaysGame, so the steps
    // can switch between the two.
    QVERIFY(testfiles::write(QDir(today).filePath(todaysgame::inPlatformFolder(todaysgame::kGame)),
                             "game"));

    const struct {
        QString folder;
        bool reload; // the folder changes with the panel in front; otherwise it is opened
        QString backup;
        QString check;
    } steps[] = {
        {beta, false, backup2014, check2014},
        {today, true, backupToday, checkToday},
        {beta, true, backup2014, check2014},
        {today, false, backupToday, checkToday},
    };
    // The four steps cover every change of layout, 2014 to today and back, once through
    // reloadForNewGameFolder and once through openPanel.
    for (const auto& step : steps) {
        m_gameFolder = step.folder;
        if (step.reload)
            m_panel->reloadForNewGameFolder();
        else
            m_panel->openPanel();
        QCOMPARE(backupNote->text(), step.backup);
        QCOMPARE(checkNote->text(), step.check);
        // Whole on the panel, each on its line, as the design places them.
        for (const QLabel* note : {backupNote, checkNote}) {
            // Each note is sized to its own text and ends inside the panel, so a longer text
            // cannot be cut off.
            QCOMPARE(note->width(), note->sizeHint().width());
            QVERIFY2(note->geometry().right() < m_panel->width(), qPrintable(note->text()));
        }
        // The positions are integer divisions: 1200 / 15 = 80, 5760 / 15 = 384 and 6120 / 15 =
        // 408. Both notes keep x 80 and lie 24 pixels apart in every layout.
        QCOMPARE(backupNote->pos(), QPoint(1200 / 15, 5760 / 15));
        QCOMPARE(checkNote->pos(), QPoint(1200 / 15, 6120 / 15));
    }
}

// The file's presence in the platform folder is what the tests rely on to make the panel treat the
// game folder as today's layout.
void ModManagerPanelTest::makeTodaysGame() const {
    QVERIFY(testfiles::write(
        QDir(m_gameFolder).filePath(todaysgame::inPlatformFolder(todaysgame::kGame)), "game"));
}

// A missing label gives a text that no expected part contains, so the checks fail with a readable
// report rather than a null pointer.
QString ModManagerPanelTest::details() const {
    auto* label = m_panel->findChild<QLabel*>(kDetailsLabel);
    return label ? label->text() : u"<no details label>"_s;
}

// Today's listing sorts folders without regard to case ("a" before "B"), then lists lowercase
// ".pak" files. Names starting with "_" or "." are left out, as are ".PAK", ".modpak" and
// ".modinfo" files. A folder called "f.pak" is still listed, as a folder.
void ModManagerPanelTest::todaysListsOfferOnlyWhatTheGameLoads() {
    makeTodaysGame();
    for (const QString& folder : {u"B"_s, u"a"_s, u"_off"_s, u".git"_s, u"f.pak"_s})
        QVERIFY(testfiles::write(mods(folder + u"/_metadata"_s), "{}"));
    for (const QString& file : {u"x.pak"_s, u"y.PAK"_s, u"old.modpak"_s, u"m.modinfo"_s,
                                u"readme.txt"_s, u"_x.pak"_s, u".y.pak"_s})
        QVERIFY(testfiles::write(mods(file), "x"));
    QVERIFY(testfiles::write(modsbak(u"Old Folder/_metadata"_s), "{}"));
    QVERIFY(testfiles::write(modsbak(u"old.pak"_s), "x"));
    QVERIFY(testfiles::write(modsbak(u"older.modpak"_s), "x"));
    // A disabled folder starting with "_" is also left out of the disabled list.
    QVERIFY(testfiles::write(modsbak(u"_parked"_s + u"/_metadata"_s), "{}"));

    m_panel->openPanel();
    QCOMPARE(texts(list(kEnabledList)), (QStringList{u"a"_s, u"B"_s, u"f.pak"_s, u"x.pak"_s}));
    QCOMPARE(texts(list(kDisabledList)), (QStringList{u"Old Folder"_s, u"old.pak"_s}));
    QCOMPARE(selected(list(kEnabledList)), u"a"_s);
}

// Every asset directory but the game's own is a MOD folder the game loads:
// each is listed under its caption, a MOD is disabled and deleted from its
// own folder, and enabled into the first.
void ModManagerPanelTest::everyModFolderOfTheBootFileIsListed() {
    // Where the system's trash refuses the MOD (Wine has no recycle bin), the
    // delete for good is asked first: yes.
    m_services->questionDefault = true;
    // The boot file names "mods" twice, with and without the trailing slash, but only one caption
    // for it is expected. The game's own "assets" folder is not listed.
    makeTodaysGame();
    const QDir root(m_gameFolder);
    QVERIFY(testfiles::write(root.filePath(todaysgame::inPlatformFolder(u"sbinit.config"_s)), R"({
        "assetDirectories" : [ "../assets/", "../mods/", "../more mods/", "../mods" ],
        "storageDirectory" : "../storage/" })"));
    QVERIFY(testfiles::write(mods(u"a.pak"_s), "a"));
    QVERIFY(testfiles::write(root.filePath(u"more mods/b.pak"_s), "b"));
    QVERIFY(testfiles::write(root.filePath(u"more mods/c/_metadata"_s), "{}"));
    // Each MOD folder gets a caption row with its native path, followed by its folders and then
    // its .pak files, which is why "c" comes before "b.pak".
    m_panel->openPanel();
    const QString caption = u"—— MOD文件夹：%1 ——"_s;
    QCOMPARE(texts(list(kEnabledList)),
             (QStringList{caption.arg(mods()), u"a.pak"_s,
                          caption.arg(QDir::toNativeSeparators(root.filePath(u"more mods"_s))),
                          u"c"_s, u"b.pak"_s}));
    // A caption is no MOD: the first MOD is selected.
    QCOMPARE(selected(list(kEnabledList)), u"a.pak"_s);

    // A MOD in the second folder is disabled into the root's modsbak. Enabling it then puts it in
    // the first MOD folder, not back where it came from.
    clickEntry(list(kEnabledList), u"b.pak"_s);
    click(kDisableButton);
    QCOMPARE(testfiles::read(modsbak(u"b.pak"_s)), QByteArray("b"));
    QVERIFY(!QFileInfo::exists(root.filePath(u"more mods/b.pak"_s)));
    clickEntry(list(kDisabledList), u"b.pak"_s);
    click(kEnableButton);
    QCOMPARE(testfiles::read(mods(u"b.pak"_s)), QByteArray("b"));

    // Deleting takes the MOD from the folder it is listed under.
    clickEntry(list(kEnabledList), u"c"_s);
    click(kDeleteButton);
    QVERIFY(!QFileInfo::exists(root.filePath(u"more mods/c"_s)));
    QVERIFY(m_services->messages.isEmpty());
}

// .pak names with a space and two-byte characters go through disable, enable and delete like
// folders do.
void ModManagerPanelTest::pakFilesAreDisabledEnabledAndDeleted() {
    // Where the system's trash refuses the MOD (Wine has no recycle bin), the
    // delete for good is asked first: yes.
    m_services->questionDefault = true;
    makeTodaysGame();
    QVERIFY(testfiles::write(mods(u"Lamps 灯.pak"_s), "lamps"));
    QVERIFY(testfiles::write(mods(u"hats.pak"_s), "hats"));
    m_panel->openPanel();

    clickEntry(list(kEnabledList), u"Lamps 灯.pak"_s);
    click(kDisableButton);
    QCOMPARE(testfiles::read(modsbak(u"Lamps 灯.pak"_s)), QByteArray("lamps"));
    QVERIFY(!QFileInfo::exists(mods(u"Lamps 灯.pak"_s)));
    QCOMPARE(texts(list(kDisabledList)), QStringList{u"Lamps 灯.pak"_s});

    clickEntry(list(kDisabledList), u"Lamps 灯.pak"_s);
    click(kEnableButton);
    QCOMPARE(testfiles::read(mods(u"Lamps 灯.pak"_s)), QByteArray("lamps"));
    QCOMPARE(texts(list(kDisabledList)), QStringList());

    clickEntry(list(kEnabledList), u"hats.pak"_s);
    click(kDeleteButton);
    QVERIFY(!QFileInfo::exists(mods(u"hats.pak"_s)));
    QCOMPARE(texts(list(kEnabledList)), QStringList{u"Lamps 灯.pak"_s});
    QVERIFY(m_services->messages.isEmpty());
}

void ModManagerPanelTest::detailsShowWhatTheSelectedModSays_data() {
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QStringList>("shown");    // parts the details must show
    QTest::addColumn<QStringList>("notShown"); // and must not
    const QStringList full{u"灯具大全"_s, u"作者：小明"_s, u"版本：1.2"_s,
                           u"前置MOD：base，lights"_s, u"Adds two lamps"_s};
    QTest::newRow("folder MOD") << u"Lamps"_s << full << QStringList{u"无法读取"_s};
    QTest::newRow(".pak MOD") << u"lamps.pak"_s << full << QStringList{u"无法读取"_s};
    QTest::newRow("folder with .metadata only, name as title")
        << u"Plain"_s << QStringList{u"plainmod"_s} << QStringList{u"作者"_s, u"无法读取"_s};
    QTest::newRow("folder without metadata")
        << u"Bare"_s << QStringList{u"Bare"_s, u"没有_metadata"_s} << QStringList{u"无法读取"_s};
    QTest::newRow("broken _metadata")
        << u"Broken"_s << QStringList{u"无法读取"_s, u"_metadata"_s, u"第3行"_s}
        << QStringList{u"作者"_s};
    QTest::newRow("broken .pak") << u"broken.pak"_s
                                 << QStringList{u"无法读取"_s, u"broken.pak"_s, u"已损坏"_s}
                                 << QStringList{u"作者"_s};
}

// The same metadata is stored in four forms: in a folder _metadata behind a leading "//" line,
// inside a real .pak archive, as a ".metadata" file with only a name, and not at all. Two more
// entries are broken, one with a JSON error and one with a .pak that holds short text but no
// complete archive.
void ModManagerPanelTest::detailsShowWhatTheSelectedModSays() {
    QFETCH(QString, entry);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, notShown);
    makeTodaysGame();
    const QJsonObject metadata{
        {u"name"_s, u"lamps"_s},
        {u"friendlyName"_s, u"灯具大全"_s},
        {u"author"_s, u"小明"_s},
        {u"version"_s, u"1.2"_s},
        {u"description"_s, u"Adds two lamps"_s},
        {u"requires"_s, QJsonArray{u"base"_s, u"lights"_s}},
    };
    QVERIFY(testfiles::write(mods(u"Lamps/_metadata"_s),
                             "// written by hand\n" + QJsonDocument(metadata).toJson()));
    QVERIFY(pakwriter::writeArchive(mods(u"lamps.pak"_s), {{u"/a.txt"_s, "a"}}, metadata));
    QVERIFY(testfiles::write(mods(u"Plain/.metadata"_s), R"({"name" : "plainmod"})"));
    QVERIFY(testfiles::write(mods(u"Bare/objects/x.object"_s), "{}"));
    QVERIFY(testfiles::write(mods(u"Broken/_metadata"_s), "{\n  \"name\" : \"x\",\n  oops\n}"));
    QVERIFY(testfiles::write(mods(u"broken.pak"_s), "SBAsset6 but nothing more"));

    m_panel->openPanel();
    // Broken MODs never keep the list from showing.
    QCOMPARE(texts(list(kEnabledList)).size(), 6);
    clickEntry(list(kEnabledList), entry);
    for (const QString& part : shown)
        QVERIFY2(details().contains(part), qPrintable(details()));
    for (const QString& part : notShown)
        QVERIFY2(!details().contains(part), qPrintable(details()));
    // Still in the panel's strip above the lists, clear of every control.
    auto* label = m_panel->findChild<QLabel*>(kDetailsLabel);
    QVERIFY(label->isVisible());
    // Only the panel's direct children are compared, because nested widgets' geometries are
    // relative to their own parents.
    for (auto* other : m_panel->findChildren<QWidget*>()) {
        if (other == label || other->parentWidget() != m_panel)
            continue;
        QVERIFY2(!label->geometry().intersects(other->geometry()), qPrintable(other->objectName()));
    }
}

// No game file is made, so the folder has the 2014 layout, and selecting an entry on either side
// leaves the details empty.
void ModManagerPanelTest::the2014LayoutShowsNoDetails() {
    QVERIFY(testfiles::write(mods(u"Lamps/_metadata"_s), R"({"friendlyName" : "灯具"})"));
    QVERIFY(testfiles::write(modsbak(u"x.modpak"_s), "x"));
    m_panel->openPanel();
    clickEntry(list(kEnabledList), u"Lamps"_s);
    QCOMPARE(details(), QString());
    clickEntry(list(kDisabledList), u"x.modpak"_s);
    QCOMPARE(details(), QString());
}

// Workshop items are found in the library beside the game folder, each in its own numbered folder
// as contents.pak. They are listed after the local MODs, but their order among themselves is not
// checked.
void ModManagerPanelTest::workshopItemsAreListedReadOnly() {
    // The game in a Steam library, with two Workshop items beside it.
    const QDir library(m_dir->filePath(u"Steam Library"_s));
    m_gameFolder = QDir::toNativeSeparators(library.filePath(u"steamapps/common/Starbound"_s));
    makeTodaysGame();
    QVERIFY(testfiles::write(mods(u"Local/_metadata"_s), R"({"name" : "local"})"));
    const QString workshop = library.filePath(u"steamapps/workshop/content/211820"_s);
    const QString frackin = workshop + u"/729480149/contents.pak"_s;
    const QString unnamed = workshop + u"/1115920474/contents.pak"_s;
    QVERIFY(QDir().mkpath(QFileInfo(frackin).path()) && QDir().mkpath(QFileInfo(unnamed).path()));
    QVERIFY(pakwriter::writeArchive(frackin, {{u"/x.txt"_s, "x"}},
                                    {{u"name"_s, u"FrackinUniverse"_s},
                                     {u"friendlyName"_s, u"Frackin' Universe"_s},
                                     {u"author"_s, u"Sayter"_s}}));
    // An archive with empty metadata, so its entry falls back to the item number.
    QVERIFY(pakwriter::writeArchive(unnamed, {{u"/y.txt"_s, "y"}}, {}));

    m_panel->openPanel();
    QCOMPARE(texts(list(kEnabledList)).first(), u"Local"_s);
    QCOMPARE(texts(list(kEnabledList)).mid(1).size(), 2);
    QVERIFY(texts(list(kEnabledList)).contains(u"[Steam创意工坊] Frackin' Universe"_s));
    QVERIFY(texts(list(kEnabledList)).contains(u"[Steam创意工坊] 1115920474"_s));

    clickEntry(list(kEnabledList), u"[Steam创意工坊] Frackin' Universe"_s);
    QVERIFY2(details().contains(u"Steam"_s) && details().contains(u"作者：Sayter"_s),
             qPrintable(details()));
    // Disable and delete on a Workshop entry each give the read-only message once, and neither
    // changes the archive or adds anything to modsbak.
    const QByteArray before = testfiles::read(frackin);
    click(kDisableButton);
    click(kDeleteButton);
    QCOMPARE(m_services->messageTexts(), (QStringList{kWorkshopReadOnly, kWorkshopReadOnly}));
    QCOMPARE(testfiles::read(frackin), before);
    QVERIFY(QFileInfo::exists(unnamed));
    QCOMPARE(texts(list(kDisabledList)), QStringList());
    QVERIFY(!QFileInfo::exists(modsbak(u"contents.pak"_s)));
    // Nothing of the Workshop was even tried.
    for (const QString& call : std::as_const(m_services->calls))
        QVERIFY2(!call.contains(u"workshop"_s) || call.startsWith(u"ListFolder"_s),
                 qPrintable(call));

    // The user's own MODs still move as before.
    clickEntry(list(kEnabledList), u"Local"_s);
    click(kDisableButton);
    QCOMPARE(texts(list(kDisabledList)), QStringList{u"Local"_s});
    // After "Local" is disabled, the two Workshop entries still fill the enabled list.
    QCOMPARE(texts(list(kEnabledList)).size(), 2);
}

void ModManagerPanelTest::deletesGoToTheTrash() {
#ifdef Q_OS_WIN
    // The trash checks below expect the freedesktop layout under XDG_DATA_HOME.
    QSKIP("Windows' trash is the recycle bin, which Wine does not have");
#endif
    QVERIFY(testfiles::write(mods(u"Lamps/_metadata"_s), "lamps"));
    QVERIFY(testfiles::write(modsbak(u"hats.modpak"_s), "hats"));
    QVERIFY(testfiles::write(mods(u"Gone/_metadata"_s), "gone"));
    m_panel->openPanel();

    // A folder from one side and a packed file from the other both go to the trash.
    clickEntry(list(kEnabledList), u"Lamps"_s);
    click(kDeleteButton);
    clickEntry(list(kDisabledList), u"hats.modpak"_s);
    click(kDeleteButton);
    QVERIFY(!QFileInfo::exists(mods(u"Lamps"_s)));
    QVERIFY(!QFileInfo::exists(modsbak(u"hats.modpak"_s)));
    // Whole, where the user can bring them back.
    QCOMPARE(testfiles::read(m_trash.filePath(u"files/Lamps/_metadata"_s)), QByteArray("lamps"));
    QCOMPARE(testfiles::read(m_trash.filePath(u"files/hats.modpak"_s)), QByteArray("hats"));
    QVERIFY(QFileInfo::exists(m_trash.filePath(u"info/Lamps.trashinfo"_s)));
    // The data folder did not exist yet; nothing went to the current folder.
    QVERIFY(!QFileInfo::exists(u"files/Lamps"_s));

    // Where the system keeps no trash, the player is asked; no keeps the MOD.
    m_services->failing << u"MoveToTrash"_s;
    clickEntry(list(kEnabledList), u"Gone"_s);
    click(kDeleteButton);
    QCOMPARE(m_services->questions, QStringList{u"「Gone」\n无法移到回收站，要永久删除吗？"_s});
    QCOMPARE(testfiles::read(mods(u"Gone/_metadata"_s)), QByteArray("gone"));
    QVERIFY(texts(list(kEnabledList)).contains(u"Gone"_s));

    // Yes deletes it for good, and nothing of it stays, hidden or not.
    m_services->questionAnswers.push_back(true);
    clickEntry(list(kEnabledList), u"Gone"_s);
    click(kDeleteButton);
    // Two questions in all: one refused, and this one answered yes.
    QCOMPARE(m_services->questions.size(), 2);
    QVERIFY(!QFileInfo::exists(mods(u"Gone"_s)));
    QVERIFY(!QFileInfo::exists(m_trash.filePath(u"files/Gone"_s)));
    // The listing includes hidden entries, so a temporary name left by the permanent delete would
    // show up here.
    QCOMPARE(QDir(mods()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList());
    // An empty list of unfinished journal entries means every recorded step of the permanent
    // delete was completed.
    QVERIFY(journal::Journal(m_services->journalFolder()).unfinished().isEmpty());
    QVERIFY(m_services->messages.isEmpty());
}

// MOD authors link their working folder into mods; the working folder must
// survive every action on the link.
void ModManagerPanelTest::linkedModsMoveAndGoAsLinks() {
#ifdef Q_OS_WIN
    // The checks below rely on QFile::link making symbolic links.
    QSKIP("Qt makes shortcuts on Windows; its links are tested in windows/link_entry_win_test");
#endif
    const QString work = m_dir->filePath(u"work/MyMod"_s);
    QVERIFY(testfiles::write(work + u"/_metadata"_s, "mine"));
    QVERIFY(testfiles::write(work + u"/items/sword.item"_s, "sword"));
    QDir().mkpath(mods());
    // Two links point to the same working folder; each delete below must remove only its link.
    QVERIFY(QFile::link(work, mods(u"MyMod"_s)));
    QVERIFY(QFile::link(work, mods(u"Other"_s)));
    m_panel->openPanel();

    clickEntry(list(kEnabledList), u"MyMod"_s);
    click(kDisableButton);
    // Disable moves the link itself: modsbak holds a symbolic link that still points at the same
    // working folder.
    QVERIFY(QFileInfo(modsbak(u"MyMod"_s)).isSymLink());
    QCOMPARE(QFileInfo(modsbak(u"MyMod"_s)).symLinkTarget(), work);

    m_services->failing << u"MoveToTrash"_s;
    // The trash is refused, and both permanent-delete questions are answered yes in order: first
    // for the disabled "MyMod", then for the enabled "Other".
    m_services->questionAnswers = {true, true};
    clickEntry(list(kDisabledList), u"MyMod"_s);
    click(kDeleteButton);
    clickEntry(list(kEnabledList), u"Other"_s);
    click(kDeleteButton);
    QVERIFY(!QFileInfo(modsbak(u"MyMod"_s)).isSymLink());
    QVERIFY(!QFileInfo(mods(u"Other"_s)).isSymLink());
    // The working folder's files are unchanged after both links are gone.
    QCOMPARE(testfiles::read(work + u"/_metadata"_s), QByteArray("mine"));
    QCOMPARE(testfiles::read(work + u"/items/sword.item"_s), QByteArray("sword"));
    QVERIFY(m_services->messages.isEmpty());
}

// Each of the three actions is paired with four processes, two for each layout, giving twelve rows
// named by layout and button.
void ModManagerPanelTest::refusedWhileGameOrServerRuns_data() {
    QTest::addColumn<bool>("today");
    QTest::addColumn<QString>("process");
    QTest::addColumn<QString>("button");
    const QString actions[] = {kDisableButton, kEnableButton, kDeleteButton};
    for (const QString& button : actions) {
        const QByteArray b = button.toUtf8();
        QTest::newRow(("2014 game, " + b).constData()) << false << u"starbound.exe"_s << button;
        QTest::newRow(("2014 OpenGL game, " + b).constData())
            << false << u"starbound_opengl.exe"_s << button;
        QTest::newRow(("today's game, " + b).constData()) << true << todaysgame::kGame << button;
        QTest::newRow(("today's server, " + b).constData())
            << true << todaysgame::kServer << button;
    }
}

// today decides both the layout and which packed file type is listed.
void ModManagerPanelTest::refusedWhileGameOrServerRuns() {
    QFETCH(bool, today);
    QFETCH(QString, process);
    QFETCH(QString, button);
    if (today)
        makeTodaysGame();
    const QString pak = today ? u"p.pak"_s : u"p.modpak"_s;
    QVERIFY(testfiles::write(mods(pak), "enabled"));
    QVERIFY(testfiles::write(modsbak(u"q/_metadata"_s), "disabled"));
    m_panel->openPanel();
    // Disable and delete use the first enabled entry, which is selected on opening. Enable needs a
    // disabled entry selected first.
    if (button == kEnableButton)
        clickEntry(list(kDisabledList), u"q"_s);
    // Set after opening, so the listing itself is not affected and only the action is refused.
    m_services->runningProcesses << process;

    click(button);
    QCOMPARE(m_services->messageTexts(), QStringList{u"检测到游戏可能正在运行，请关闭后再试！"_s});
    QCOMPARE(testfiles::read(mods(pak)), QByteArray("enabled"));
    QCOMPARE(testfiles::read(modsbak(u"q/_metadata"_s)), QByteArray("disabled"));
    // The trash folder was never created, so no delete was even started.
    QVERIFY(!m_trash.exists());
}

// Every rename is made to fail with a chosen errno. The message must name the MOD and its path,
// and the files must stay where they were.
void ModManagerPanelTest::failuresNameTheModAndTheReason() {
    QVERIFY(testfiles::write(mods(u"Lamps/_metadata"_s), "lamps"));
    QVERIFY(testfiles::write(mods(u"Locked/a.txt"_s), "a"));
    QVERIFY(testfiles::write(mods(u"Locked/kept.txt"_s), "kept"));
    QVERIFY(QFile::setPermissions(mods(u"Locked/kept.txt"_s), QFile::ReadOwner));
    m_panel->openPanel();

    files::native::setRenameFault(
        [](const std::filesystem::path&, const std::filesystem::path&) { return EIO; });
    clickEntry(list(kEnabledList), u"Lamps"_s);
    click(kDisableButton);
    QCOMPARE(m_services->messageTexts().size(), 1);
    QVERIFY2(m_services->messageTexts().first().startsWith(u"「Lamps」无法停用："_s),
             qPrintable(m_services->messageTexts().first()));
    QVERIFY(m_services->messageTexts().first().contains(mods(u"Lamps"_s)));
    QCOMPARE(testfiles::read(mods(u"Lamps/_metadata"_s)), QByteArray("lamps"));

    // A delete for good refused by the system (EACCES) says so and loses nothing.
    m_services->failing << u"MoveToTrash"_s;
    // Both permanent-delete questions are answered yes: one for "Lamps" under EACCES, and one for
    // "Locked" after the fault is cleared.
    m_services->questionAnswers = {true, true};
    files::native::setRenameFault(
        [](const std::filesystem::path&, const std::filesystem::path&) { return EACCES; });
    clickEntry(list(kEnabledList), u"Lamps"_s);
    click(kDeleteButton);
    QCOMPARE(m_services->messageTexts().size(), 2);
    QVERIFY2(m_services->messageTexts().last().startsWith(u"「Lamps」无法删除：没有权限"_s) &&
                 m_services->messageTexts().last().contains(mods(u"Lamps"_s)),
             qPrintable(m_services->messageTexts().last()));
    QCOMPARE(testfiles::read(mods(u"Lamps/_metadata"_s)), QByteArray("lamps"));
    files::native::setRenameFault({});

    // A MOD holding a read-only file is not deleted at all: the file is named.
    clickEntry(list(kEnabledList), u"Locked"_s);
    click(kDeleteButton);
    QCOMPARE(m_services->messageTexts().size(), 3);
    const QString message = m_services->messageTexts().last();
    QVERIFY2(message.startsWith(u"「Locked」无法删除"_s) &&
                 message.contains(mods(u"Locked/kept.txt"_s)),
             qPrintable(message));
    QCOMPARE(testfiles::read(mods(u"Locked/kept.txt"_s)), QByteArray("kept"));
    QCOMPARE(testfiles::read(mods(u"Locked/a.txt"_s)), QByteArray("a"));
    QVERIFY(texts(list(kEnabledList)).contains(u"Locked"_s));
    // The MOD folder holds only the two MODs, hidden entries included, so a refused delete leaves
    // no temporary entry behind.
    QCOMPARE(QDir(mods()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             (QStringList{u"Lamps"_s, u"Locked"_s}));
    QVERIFY(journal::Journal(m_services->journalFolder()).unfinished().isEmpty());
}

// The MOD folders on two volumes, as the file layer sees them when a rename
// answers EXDEV: disable and enable copy beside the target, switch the copy
// in, then delete the source; a copy that breaks off leaves the MOD whole
// where it was and nothing in the other folder.
void ModManagerPanelTest::renamesAcrossVolumesFallBackToACopy() {
    // The fault treats a rename as crossing volumes when the parent folder names differ, such as
    // mods and modsbak. It answers EXDEV then, and 0 for renames within one folder, which lets the
    // copy be switched in beside its target.
    makeTodaysGame();
    QVERIFY(testfiles::write(mods(u"Whole/_metadata"_s), "whole"));
    QVERIFY(testfiles::write(mods(u"Whole/items/a.item"_s), "a"));
    QVERIFY(testfiles::write(mods(u"Broken/_metadata"_s), "broken"));
    // A file that cannot be read makes the copy of "Broken" stop partway.
    const testfiles::UnreadableFile unreadable(mods(u"Broken/items/unreadable"_s));
    QVERIFY(unreadable.ok());
    int crossings = 0;
    files::native::setRenameFault(
        [&crossings](const std::filesystem::path& from, const std::filesystem::path& to) {
            const bool across = from.parent_path().filename() != to.parent_path().filename();
            crossings += across;
            return across ? EXDEV : 0;
        });
    m_panel->openPanel();
    const auto everything = [](const QString& folder) {
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    };

    clickEntry(list(kEnabledList), u"Whole"_s);
    click(kDisableButton);
    // One crossing for the whole disable: after the EXDEV answer, the move copies instead of
    // trying another rename across folders.
    QCOMPARE(crossings, 1);
    QCOMPARE(testfiles::read(modsbak(u"Whole/items/a.item"_s)), QByteArray("a"));
    QCOMPARE(everything(mods()), QStringList{u"Broken"_s});
    QCOMPARE(everything(modsbak()), QStringList{u"Whole"_s});

    clickEntry(list(kDisabledList), u"Whole"_s);
    click(kEnableButton);
    QCOMPARE(testfiles::read(mods(u"Whole/_metadata"_s)), QByteArray("whole"));
    QCOMPARE(everything(modsbak()), QStringList());

    clickEntry(list(kEnabledList), u"Broken"_s);
    click(kDisableButton);
    QCOMPARE(m_services->messageTexts().size(), 1);
    QVERIFY2(m_services->messageTexts().first().startsWith(u"「Broken」无法停用"_s),
             qPrintable(m_services->messageTexts().first()));
    // After the failed copy, "Broken" is whole in mods, modsbak is empty, and no journal entry is
    // left unfinished.
    QCOMPARE(testfiles::read(mods(u"Broken/_metadata"_s)), QByteArray("broken"));
    QCOMPARE(everything(modsbak()), QStringList());
    QCOMPARE(everything(mods()), (QStringList{u"Broken"_s, u"Whole"_s}));
    QVERIFY(journal::Journal(m_services->journalFolder()).unfinished().isEmpty());
}

// A MOD folder on another drive (a second asset directory of the boot file):
// the move copies, and a copy that breaks off leaves the source whole and no
// half MOD in modsbak.
void ModManagerPanelTest::moveBetweenVolumesIsWholeOrNothing() {
#ifdef Q_OS_WIN
    // The other volume is /dev/shm, so the test runs only where that is a separate device.
    QSKIP("another volume is Linux's /dev/shm here");
#endif
    QTemporaryDir otherVolume(u"/dev/shm/quillmere-mods-XXXXXX"_s);
    if (!otherVolume.isValid())
        QSKIP("no /dev/shm on this machine");
    struct stat here {
    }, there{};
    QVERIFY(::stat(QFile::encodeName(m_gameFolder).constData(), &here) == 0);
    QVERIFY(::stat(QFile::encodeName(otherVolume.path()).constData(), &there) == 0);
    // Equal st_dev values mean the same file system, where a rename would not cross volumes and
    // the test would prove nothing.
    if (here.st_dev == there.st_dev)
        QSKIP("/dev/shm is on the same volume as the test folder here");
    makeTodaysGame();
    // This local shadows the member function mods() for the rest of the test. modsbak() still
    // gives the game root's folder.
    const QDir mods(otherVolume.path());
    // The boot file names the other volume by absolute path as the second asset directory, so it
    // becomes the only MOD folder of the game.
    QVERIFY(testfiles::write(
        QDir(m_gameFolder).filePath(todaysgame::inPlatformFolder(u"sbinit.config"_s)),
        R"({ "assetDirectories" : [ "../assets/", ")" + QFile::encodeName(mods.path()) +
            R"(" ] })"));
    QVERIFY(testfiles::write(mods.filePath(u"Whole/_metadata"_s), "whole"));
    QVERIFY(testfiles::write(mods.filePath(u"Whole/items/a.item"_s), "a"));
    QVERIFY(testfiles::write(mods.filePath(u"Broken/_metadata"_s), "broken"));
    QVERIFY(testfiles::write(mods.filePath(u"Broken/items/a.item"_s), "a"));
    // The unreadable file inside "Broken" makes its copy fail partway.
    const testfiles::UnreadableFile pipe(mods.filePath(u"Broken/items/pipe"_s));
    QVERIFY(pipe.ok());
    m_panel->openPanel();

    clickEntry(list(kEnabledList), u"Whole"_s);
    click(kDisableButton);
    QCOMPARE(testfiles::read(modsbak(u"Whole/items/a.item"_s)), QByteArray("a"));
    QVERIFY(!QFileInfo::exists(mods.filePath(u"Whole"_s)));

    clickEntry(list(kEnabledList), u"Broken"_s);
    click(kDisableButton);
    QCOMPARE(m_services->messageTexts().size(), 1);
    QVERIFY2(m_services->messageTexts().first().startsWith(u"「Broken」无法停用"_s),
             qPrintable(m_services->messageTexts().first()));
    QCOMPARE(testfiles::read(mods.filePath(u"Broken/_metadata"_s)), QByteArray("broken"));
    QCOMPARE(testfiles::read(mods.filePath(u"Broken/items/a.item"_s)), QByteArray("a"));
    // Only "Whole" reached modsbak; nothing partial of "Broken" is left there, hidden entries
    // included.
    QCOMPARE(QDir(modsbak()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{u"Whole"_s});
}

// An archive of two MODs beside a readme, as download pages offer them.
static QString writeDownload(const QString& folder) {
    // Names are stored in code page 936, as in archives made on Chinese Windows. The installer
    // must offer the MOD folder and the .pak and skip the readme. The .pak holds plain text, so it
    // is offered by name without being read.
    const QString path = QDir(folder).filePath(u"合集.zip"_s);
    archivewriter::write(path, archivewriter::Format::ZipCp936Names,
                         {archivewriter::file(u"合集/说明.txt"_s, "readme"),
                          archivewriter::file(u"合集/灯具/_metadata"_s,
                                              R"({"friendlyName": "Lamps", "version": "2.0"})"),
                          archivewriter::file(u"合集/灯具/objects/lamp.object"_s, "{}"),
                          archivewriter::file(u"合集/extra.pak"_s, "not read here")});
    return path;
}

void ModManagerPanelTest::installButtonPicksArchivesAndAsksFirst_data() {
    QTest::addColumn<bool>("answer");
    QTest::newRow("yes installs") << true;
    QTest::newRow("no installs nothing") << false;
}

// An older "灯具" at version 1.0 already exists, so the question must announce the replacement as
// "1.0 → 2.0". One file list and one answer are queued for the picker and the question.
void ModManagerPanelTest::installButtonPicksArchivesAndAsksFirst() {
    QFETCH(bool, answer);
    makeTodaysGame();
    QVERIFY(testfiles::write(mods(u"灯具/_metadata"_s), R"({"version": "1.0"})"));
    m_panel->openPanel();
    auto* button = m_panel->findChild<QPushButton*>(kInstallButton);
    QVERIFY(button);
    QCOMPARE(button->text(), u"安装MOD..."_s);
    m_services->nextFileLists.push_back({writeDownload(m_dir->path())});
    m_services->questionAnswers.push_back(answer);
    // Left by an install killed while it unpacked, before it was recorded.
    QVERIFY(testfiles::write(QDir(m_gameFolder).filePath(u".quillmere-install-x1/new/0/a"_s), "a"));

    // The picker is asked once, with one filter listing every archive type and .pak.
    click(kInstallButton);
    QCOMPARE(m_services->fileFilters.size(), 1);
    QCOMPARE(m_services->fileFilters.first().first().pattern,
             u"*.zip *.7z *.rar *.tar *.tar.gz *.tar.xz *.pak"_s);
    QCOMPARE(m_services->questions, QStringList{u"将从「合集.zip」安装以下MOD：\n"
                                                u"· 灯具（Lamps，版本2.0）\n"
                                                u"　将替换MOD文件夹中已有的同名MOD（1.0 → 2.0）\n"
                                                u"· extra.pak\n"
                                                u"被替换的MOD会移到回收站。\n\n"
                                                u"是否安装？"_s});
    // Answering no leaves the old MOD and the lists as they were, and shows no message.
    if (!answer) {
        QCOMPARE(texts(list(kEnabledList)), (QStringList{u"灯具"_s}));
        QCOMPARE(testfiles::read(mods(u"灯具/_metadata"_s)), QByteArray(R"({"version": "1.0"})"));
        QVERIFY(m_services->messages.isEmpty());
        return;
    }
    QCOMPARE(texts(list(kEnabledList)), (QStringList{u"灯具"_s, u"extra.pak"_s}));
    // Both new entries are selected after the install.
    QCOMPARE(list(kEnabledList)->selectedItems().size(), 2);
    QCOMPARE(testfiles::read(mods(u"灯具/objects/lamp.object"_s)), QByteArray("{}"));
    QVERIFY(!QFileInfo::exists(mods(u"说明.txt"_s)));
    // Nothing hidden stays beside the MOD folder, the earlier leftover neither.
    QCOMPARE(QDir(m_gameFolder)
                 .entryList({u".*"_s}, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList());
    QVERIFY(journal::Journal(m_services->journalFolder()).unfinished().isEmpty());
#ifdef Q_OS_WIN
    // Wine has no recycle bin: the replaced MOD is kept where the message says.
    QCOMPARE(m_services->messageTexts().size(), 1);
    QVERIFY(m_services->messageTexts().first().startsWith(
        u"已从「合集.zip」安装：灯具、extra.pak\n"_s));
#else
    QCOMPARE(m_services->messageTexts(), QStringList{u"已从「合集.zip」安装：灯具、extra.pak"_s});
    // The replaced MOD lies in the trash, which names the MOD folder as where
    // it came from.
    QVERIFY(m_trash.exists(u"files/.灯具.quillmere-replaced/_metadata"_s));
    QVERIFY(testfiles::read(m_trash.filePath(u"info/.灯具.quillmere-replaced.trashinfo"_s))
                .contains("Path=" + mods(u".灯具.quillmere-replaced"_s).toUtf8() + '\n'));
#endif
}

// A drop on the disabled list's viewport installs into the enabled MOD folder. The install can
// finish after the drop event returns, so the check waits with QTRY_COMPARE.
void ModManagerPanelTest::droppedArchivesAreInstalled() {
    makeTodaysGame();
    m_panel->openPanel();
    m_services->questionAnswers.push_back(true);
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(writeDownload(m_dir->path()))});
    QWidget* target = list(kDisabledList)->viewport();
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    QVERIFY(drop.isAccepted());
    QTRY_COMPARE(texts(list(kEnabledList)), (QStringList{u"灯具"_s, u"extra.pak"_s}));
    QCOMPARE(m_services->questions.size(), 1);
}

// The running game is detected before the question is asked, and nothing is unpacked.
void ModManagerPanelTest::installIsRefusedWhileGameRuns() {
    makeTodaysGame();
    m_panel->openPanel();
    m_services->runningProcesses << todaysgame::kGame;
    m_panel->installFiles({writeDownload(m_dir->path())});
    QCOMPARE(m_services->messageTexts(), QStringList{u"检测到游戏可能正在运行，请关闭后再试！"_s});
    QVERIFY(m_services->questions.isEmpty());
    QVERIFY(QDir(mods()).isEmpty());
}

// Over a few megabytes the unpacking shows its progress and can be cancelled;
// a cancelled install leaves the MOD folder as it was and says so.
void ModManagerPanelTest::largeArchiveUnpacksUnderADialogThatCancels() {
    // A stored, uncompressed 48 MiB file makes the archive large enough to need the progress
    // dialog.
    makeTodaysGame();
    m_panel->openPanel();
    const QString archive = m_dir->filePath(u"大合集.zip"_s);
    QVERIFY(archivewriter::write(
        archive, archivewriter::Format::ZipStored,
        {archivewriter::file(u"灯具/_metadata"_s, R"({"friendlyName": "Lamps"})"),
         archivewriter::file(u"灯具/big.bin"_s, QByteArray(48 * 1024 * 1024, 'x'))}));
    m_services->questionAnswers.push_back(true);
    QString title;
    QString text;
    QString cancelText;
    QTimer poll;
    // The timer with a zero interval runs inside the modal dialog's event loop. It waits for the
    // dialog named installProgress, records its texts and cancels it, then stops so that it fires
    // only once.
    connect(&poll, &QTimer::timeout, this, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || dialog->objectName() != u"installProgress"_s)
            return;
        poll.stop();
        title = dialog->windowTitle();
        text = dialog->findChild<QLabel*>()->text();
        auto* cancel = dialog->findChild<QPushButton*>(u"cancelInstall"_s);
        cancelText = cancel->text();
        cancel->click();
    });
    poll.start(0);
    // installFiles returns only after the dialog has closed, so the recorded texts are ready
    // below.
    m_panel->installFiles({archive});

    QCOMPARE(title, u"Quillmere"_s);
    QVERIFY2(text.startsWith(u"正在安装「大合集.zip」，请稍候……\n已解压 "_s), qPrintable(text));
    // The total of 48 * 1024 * 1024 bytes shows as "48 MB", so MB here counts units of 1024 * 1024
    // bytes.
    QVERIFY2(text.endsWith(u" / 48 MB"_s), qPrintable(text));
    QCOMPARE(cancelText, u"取消"_s);
    QCOMPARE(m_services->messageTexts(),
             QStringList{u"已取消安装「大合集.zip」，MOD文件夹没有任何改动。"_s});
    // No modal dialog remains after the cancel, and neither the MOD folder nor a hidden staging
    // folder holds anything.
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    QVERIFY(QDir(mods()).isEmpty());
    QCOMPARE(QDir(m_gameFolder)
                 .entryList({u".*"_s}, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList());
}

void ModManagerPanelTest::downloadsAreOfferedWhenTheyAreMods() {
    makeTodaysGame();
    const QString archive = writeDownload(m_dir->path());
    // A file that is not an archive is declined at once, with false returned and no question
    // asked; the file does not even exist.
    QVERIFY(!m_panel->offerDownload(m_dir->filePath(u"setup.exe"_s)));
    QVERIFY(m_services->questions.isEmpty());
    m_services->questionAnswers = {false};
    QVERIFY(m_panel->offerDownload(archive));
    QCOMPARE(m_services->questions.size(), 1);
    QVERIFY(m_services->questions.first().startsWith(u"下载完成，是否安装到游戏？\n"_s));
    // openPanel was never called, so the MOD folder may not exist; either way, answering no
    // installs nothing and keeps the archive.
    QVERIFY(QDir(mods()).isEmpty() || !QDir(mods()).exists());
    QVERIFY(QFileInfo::exists(archive));
}

// QTEST_MAIN builds the application object the widgets need and runs every slot; the .moc include
// compiles the meta-object code for the Q_OBJECT class defined in this file.
QTEST_MAIN(ModManagerPanelTest)
#include "mod_manager_panel_test.moc"
