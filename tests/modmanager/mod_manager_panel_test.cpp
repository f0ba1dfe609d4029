#include "fake_desktop_services.h"
#include "game/game_installation.h"
#include "modmanager/mod_manager_panel.h"
#include "test_files.h"

#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace modmanager;

namespace {

QStringList texts(const QListWidget* list) {
    QStringList result;
    for (int row = 0; row < list->count(); ++row)
        result << list->item(row)->text();
    return result;
}

QString selected(const QListWidget* list) {
    const auto items = list->selectedItems();
    return items.isEmpty() ? QString() : items.first()->text();
}

} // namespace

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

private:
    QString mods(const QString& name = QString()) const;
    QString modsbak(const QString& name = QString()) const;
    QListWidget* list(const QString& name) const;
    void click(const QString& buttonName);
    void clickEntry(QListWidget* list, const QString& text);

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_gameFolder;
    std::unique_ptr<FakeDesktopServices> m_services;
    std::unique_ptr<QWidget> m_window;
    ModManagerPanel* m_panel = nullptr;
    QWidget* m_otherPanel = nullptr;
};

void ModManagerPanelTest::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // A blank and Chinese characters, as real install folders have.
    m_gameFolder = QDir::toNativeSeparators(m_dir->filePath(u"Star bound 星界"_s));
    QVERIFY(QDir().mkpath(m_gameFolder));
    m_services = std::make_unique<FakeDesktopServices>();
    m_window = std::make_unique<QWidget>();
    m_window->resize(900, 600);
    m_panel = new ModManagerPanel(
        *m_services, [this] { return m_gameFolder; }, m_window.get());
    // Another panel lies on top, as in the main window.
    m_otherPanel = new QFrame(m_window.get());
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void ModManagerPanelTest::cleanup() {
    m_window.reset();
    m_services.reset();
    m_dir.reset();
}

QString ModManagerPanelTest::mods(const QString& name) const {
    const QString folder = game::modsFolder(m_gameFolder);
    return name.isEmpty() ? folder : QDir(folder).filePath(name);
}

QString ModManagerPanelTest::modsbak(const QString& name) const {
    const QString folder = game::disabledModsFolder(m_gameFolder);
    return name.isEmpty() ? folder : QDir(folder).filePath(name);
}

QListWidget* ModManagerPanelTest::list(const QString& name) const {
    return m_panel->findChild<QListWidget*>(name);
}

void ModManagerPanelTest::click(const QString& buttonName) {
    auto* button = m_panel->findChild<QPushButton*>(buttonName);
    QVERIFY(button);
    QVERIFY(button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
}

void ModManagerPanelTest::clickEntry(QListWidget* list, const QString& text) {
    const auto items = list->findItems(text, Qt::MatchExactly);
    QCOMPARE(items.size(), 1);
    list->scrollToItem(items.first());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(items.first()).center());
}

void ModManagerPanelTest::placeholderAsksForFolderAndChangesNothing() {
    m_gameFolder = game::kFolderPlaceholder;
    m_panel->openPanel();
    QCOMPARE(m_services->messageTexts(), QStringList{u"请选择游戏路径！"_s});
    QCOMPARE(texts(list(kEnabledList)), QStringList{u"读取中..."_s});
    QCOMPARE(texts(list(kDisabledList)), QStringList{u"读取中..."_s});
    QCOMPARE(m_window->children().last(), m_otherPanel); // still in front
    QVERIFY(!m_services->calls.join(u'\n').contains(u"MakeFolder"_s));
}

void ModManagerPanelTest::missingFoldersAreCreated() {
    m_panel->openPanel();
    QVERIFY(QFileInfo(mods()).isDir());
    QVERIFY(QFileInfo(modsbak()).isDir());
    QCOMPARE(list(kEnabledList)->count(), 0);
    QCOMPARE(list(kDisabledList)->count(), 0);
    QCOMPARE(m_window->children().last(), m_panel);
    QVERIFY(m_services->messages.isEmpty());
}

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
    // The listing gives folders in the Windows order (case ignored).
    QCOMPARE(texts(list(kEnabledList)),
             (QStringList{u"a"_s, u"B"_s, u"f.modpak"_s, u"x.modpak"_s}));
    QCOMPARE(texts(list(kDisabledList)), (QStringList{u"Old Folder"_s, u"old.modpak"_s}));
    QCOMPARE(selected(list(kEnabledList)), u"a"_s);
    QCOMPARE(selected(list(kDisabledList)), QString());
}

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

void ModManagerPanelTest::disableAndEnableMoveWholeEntries_data() {
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("file"); // a file inside the entry, or empty for a packed file
    QTest::newRow("folder with content") << u"Frackin 宇宙"_s << u"sub/data.json"_s;
    QTest::newRow("packed file") << u"weapons pack.modpak"_s << QString();
}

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

void ModManagerPanelTest::selectionAfterEachAction() {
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
    const QString entry = sourceInside.section(u'/', 0, 0);

    clickEntry(list(disable ? kEnabledList : kDisabledList), entry);
    click(disable ? kDisableButton : kEnableButton);

    QCOMPARE(testfiles::read(source(sourceInside)), QByteArray("source"));
    QCOMPARE(testfiles::read(target(targetInside)), QByteArray("target"));
    QCOMPARE(QDir(target(entry)).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).size(),
             QFileInfo(target(entry)).isDir() ? 1 : 0);
    QCOMPARE(texts(list(kEnabledList)), enabledBefore);
    QCOMPARE(texts(list(kDisabledList)), disabledBefore);
    QVERIFY(m_services->messages.isEmpty());
}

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
        QVERIFY2(!call.startsWith(u"MoveFolder"_s) && !call.startsWith(u"RenamePath"_s),
                 qPrintable(call));
}

void ModManagerPanelTest::deleteTouchesOnlyTheSelectedSide() {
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
    QVERIFY(testfiles::write(mods(u"*.modpak"_s), "odd"));
    QVERIFY(testfiles::write(mods(u"keep.modpak"_s), "keep"));
    m_panel->openPanel();
    clickEntry(list(kEnabledList), u"*.modpak"_s);
    click(kDeleteButton);
    QCOMPARE(testfiles::read(mods(u"keep.modpak"_s)), QByteArray("keep"));
    QVERIFY(texts(list(kEnabledList)).contains(u"keep.modpak"_s));
}

void ModManagerPanelTest::todaysGameUsesItsModFolderAndTheRootsModsbak_data() {
    QTest::addColumn<QString>("picked"); // below the game root
    QTest::addColumn<QByteArray>("bootFile");
    QTest::addColumn<QString>("modFolder");
    QTest::newRow("game root, shipped MOD folder") << QString() << QByteArray() << u"mods"_s;
    QTest::newRow("platform folder picked") << u"linux"_s << QByteArray() << u"mods"_s;
    QTest::newRow("MOD folder of the boot file")
        << QString() << QByteArray(R"({ "assetDirectories" : [ "../assets/", "../my mods/" ] // mine
                         })")
        << u"my mods"_s;
}

void ModManagerPanelTest::todaysGameUsesItsModFolderAndTheRootsModsbak() {
    QFETCH(QString, picked);
    QFETCH(QByteArray, bootFile);
    QFETCH(QString, modFolder);
    const QDir root(m_gameFolder);
    QVERIFY(testfiles::write(root.filePath(u"linux/starbound"_s), "game"));
    if (!bootFile.isEmpty())
        QVERIFY(testfiles::write(root.filePath(u"linux/sbinit.config"_s), bootFile));
    QVERIFY(testfiles::write(root.filePath(modFolder + u"/Lamps/_metadata"_s), "{}"));
    QVERIFY(testfiles::write(root.filePath(u"modsbak/Hats/_metadata"_s), "{}"));
    if (!picked.isEmpty())
        m_gameFolder = QDir::toNativeSeparators(root.filePath(picked));
    m_panel->openPanel();
    QCOMPARE(texts(list(kEnabledList)), QStringList{u"Lamps"_s});
    QCOMPARE(texts(list(kDisabledList)), QStringList{u"Hats"_s});

    click(kDisableButton);
    QCOMPARE(testfiles::read(root.filePath(u"modsbak/Lamps/_metadata"_s)), QByteArray("{}"));
    QVERIFY(!QFileInfo::exists(root.filePath(modFolder + u"/Lamps"_s)));
    clickEntry(list(kDisabledList), u"Hats"_s);
    click(kEnableButton);
    QCOMPARE(testfiles::read(root.filePath(modFolder + u"/Hats/_metadata"_s)), QByteArray("{}"));
    // Nothing is made inside the platform folder.
    QStringList platformFolder{u"starbound"_s};
    if (!bootFile.isEmpty())
        platformFolder.prepend(u"sbinit.config"_s);
    QCOMPARE(QDir(root.filePath(u"linux"_s)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             platformFolder);
}

QTEST_MAIN(ModManagerPanelTest)
#include "mod_manager_panel_test.moc"
