/*
 * Drives the mod-maker panel as a player would: it types into the panel's named boxes, opens the
 * panel through openPanel and clicks the generate button, then checks the files left in a
 * throwaway game folder. It also checks what a fake desktop-services object recorded: messages,
 * questions, calls and opened folders. Before each test, init builds a fresh temporary game folder
 * holding mods/existing, points the trash into that folder and builds the panel on the
 * chosen-folder model; cleanup tears these down in reverse order. The tests cover two layouts: the
 * .modinfo skeleton, and the _metadata file written once the tests plant files of the newer game
 * layout.
 */
#include "chosen_game_folder.h"
#include "fake_desktop_services.h"
#include "game/mod_metadata.h"
#include "modmaker/mod_maker_panel.h"
#include "test_files.h"
#include "todays_game.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Success message; a test that expects a finished generation compares the recorded messages
// against exactly this one text.
const QString kGenerated = u"一键生成完成！"_s;
// Expected when the MOD folder cannot be made, which the tests cause by turning mods into a plain
// file.
const QString kFolderFailed = u"生成失败，无法创建MOD文件夹！请检查游戏路径下的mods文件夹。"_s;
// Expected when the folder exists but the description file cannot be written, as with a
// 300-character MOD name.
const QString kFileFailed = u"生成失败，无法写入MOD说明文件！请检查MOD名称能否用作文件名。"_s;

// Object names in the order fill takes values. Judged by the check rows, they are the folder name,
// MOD name, game version (the editable combo), path, prerequisites, author, MOD version,
// description and support URL.
const QStringList kBoxes = {u"Text11"_s, u"Text12"_s, u"Combo2"_s, u"Text13"_s, u"Text14"_s,
                            u"Text15"_s, u"Text16"_s, u"Text17"_s, u"Text18"_s};

// The bytes fillLampPack should produce. Lines end in CRLF, and the empty prerequisite box becomes
// "[  ]". The folder name LampPack appears nowhere, because the MOD name lamppack names both the
// file and the "name" field.
const QByteArray kLampPackModinfo = "{\r\n"
                                    "  \"name\" : \"lamppack\",\r\n"
                                    "  \"version\" : \"Beta v. Enraged Koala\",\r\n"
                                    "  \"path\" : \".\",\r\n"
                                    "  \"dependencies\" : [  ],\r\n"
                                    "  \"modauthor\" : \"tester\",\r\n"
                                    "  \"modversion\" : \"1.0\",\r\n"
                                    "  \"moddescription\" : \"Adds two lamps\",\r\n"
                                    "  \"modsupporturl\" : \"\"\r\n"
                                    "}\r\n";

} // namespace

// Each private slot is a Qt Test function, and a slot with a _data twin runs once per row of that
// table, with init and cleanup around every run.
class ModMakerPanelTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void startsWithTheDesignTexts();
    void workedExampleWritesTheSkeleton();
    void checksRunInOrder_data();
    void checksRunInOrder();
    void namesLeadingOutOfTheNewFolderAreRefused_data();
    void namesLeadingOutOfTheNewFolderAreRefused();
    void emptyPathBecomesTheDot();
    void regeneratingAsksBeforeReplacingTheFile();
    void installedModsMetadataIsReplacedOnlyWhenAsked_data();
    void installedModsMetadataIsReplacedOnlyWhenAsked();
    void writtenFileIsValidJson();
    void placeholderGameFolderWritesNothing();
    void unwritableSkeletonIsReported_data();
    void unwritableSkeletonIsReported();
    void todaysGameGetsTheSkeletonInItsModFolder();
    void todaysSkeletonParsesBackWithTheTypedFields();
    void todaysGameRefusesFolderNamesItSkips();
    void todaysMetadataTakesChineseTexts();

private:
    // Resolves paths against the temporary game root, not against the folder the panel was given.
    QString gamePath(const QString& relative) const { return m_game->filePath(relative); }
    // Gives "<missing>" rather than an empty array, so a missing file never matches an expected
    // empty content.
    QByteArray contentOf(const QString& relative) const;
    // Looks for a combo box first, because Combo2 is one and takes edit text, then for a line
    // edit; a name matching neither fails with that name.
    void type(const QString& box, const QString& text) const;
    // The fields in the order of kBoxes; a null text leaves the box as it is.
    void fill(const QStringList& values) const;
    // Fills all nine boxes; with the game-version and path values shown, the result is exactly
    // kLampPackModinfo.
    void fillLampPack() const;
    void generate() const;
    // Lists each folder under mods, followed by "folder/file" for the files directly inside it,
    // ignoring case in the sort, e.g. existing, LampPack, LampPack/lamppack.modinfo; deeper files
    // are not listed.
    QStringList modsOnDisk() const;
    // Every file under the game folder, hidden ones too, with its content.
    QStringList gameTree() const;

    // Owned here so that resetting it in cleanup deletes everything the test wrote.
    std::unique_ptr<QTemporaryDir> m_game;
    // The panel sees this text through its model, so assigning a new text (a placeholder or the
    // platform folder) changes the game folder the next openPanel uses.
    ChosenGameFolder m_gameFolderText;
    // Stands in for the panel's dialogs, folder making and folder opening; questionAnswers is a
    // queue of yes/no answers that the tests fill before each question.
    std::unique_ptr<FakeDesktopServices> m_services;
    // Holds references to the services and the folder model, so it is declared last and reset
    // first.
    std::unique_ptr<ModMakerPanel> m_panel;
};

void ModMakerPanelTest::init() {
    m_game = std::make_unique<QTemporaryDir>();
    // Native separators, as a folder chosen by the player would appear in the box.
    m_gameFolderText = QDir::toNativeSeparators(m_game->path());
    // A pre-existing MOD folder, so "mods unchanged" reads as exactly {existing} and generation
    // never has to create mods itself.
    QDir().mkpath(gamePath(u"mods/existing"_s));
    // A trash of the test's own.
    qputenv("XDG_DATA_HOME", QFile::encodeName(gamePath(u"data"_s)));
    m_services = std::make_unique<FakeDesktopServices>();
    // One fake object fills all three service roles, so every recorded call ends up in one place.
    m_panel = std::make_unique<ModMakerPanel>(*m_services, *m_services, *m_services,
                                              m_gameFolderText.model);
    m_panel->show();
}

// Reverse order of init: the panel goes before the services and folder it refers to, and the
// temporary folder, along with its trash, is removed last.
void ModMakerPanelTest::cleanup() {
    m_panel.reset();
    m_services.reset();
    m_game.reset();
}

QByteArray ModMakerPanelTest::contentOf(const QString& relative) const {
    QFile file(gamePath(relative));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void ModMakerPanelTest::type(const QString& box, const QString& text) const {
    if (auto* combo = m_panel->findChild<QComboBox*>(box)) {
        combo->setEditText(text);
        return;
    }
    auto* line = m_panel->findChild<QLineEdit*>(box);
    QVERIFY2(line, qPrintable(box));
    line->setText(text);
}

// Values beyond the list's end and null entries leave boxes untouched, while an empty string
// clears one; {"f", "m", QString(), "x"} sets Text11, Text12 and Text13 but keeps Combo2's text.
void ModMakerPanelTest::fill(const QStringList& values) const {
    for (qsizetype i = 0; i < values.size(); ++i)
        if (!values.at(i).isNull())
            type(kBoxes.at(i), values.at(i));
}

void ModMakerPanelTest::fillLampPack() const {
    fill({u"LampPack"_s, u"lamppack"_s, u"Beta v. Enraged Koala"_s, u"."_s, u""_s, u"tester"_s,
          u"1.0"_s, u"Adds two lamps"_s, u""_s});
}

void ModMakerPanelTest::generate() const {
    // As the player comes to the button: through the menu, which opens the
    // panel on the game folder as it now is.
    m_panel->openPanel();
    // Command39 is the generate button; the click goes through QTest to its centre, so the panel
    // reacts as it would to a real mouse press.
    auto* button = m_panel->findChild<QPushButton*>(u"Command39"_s);
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
}

// Uses entryList with Dirs and NoDotAndDotDot, so hidden folders are left out here; the tests that
// care about hidden folders list them separately.
QStringList ModMakerPanelTest::modsOnDisk() const {
    QStringList found;
    QDir mods(gamePath(u"mods"_s));
    for (const QString& folder :
         mods.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase)) {
        found << folder;
        for (const QString& file :
             QDir(mods.filePath(folder)).entryList(QDir::Files, QDir::Name | QDir::IgnoreCase))
            found << folder + u'/' + file;
    }
    return found;
}

QStringList ModMakerPanelTest::gameTree() const {
    QStringList files;
    // Hidden files are included, so a stray .modinfo or .metadata counts. Each entry reads "path =
    // content" and the list is sorted, so comparing two snapshots catches added, removed or
    // changed files, but not empty new folders.
    QDirIterator it(m_game->path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = QDir(m_game->path()).relativeFilePath(it.next());
        files << file + u" = "_s + QString::fromUtf8(contentOf(file));
    }
    files.sort();
    return files;
}

void ModMakerPanelTest::startsWithTheDesignTexts() {
    // Frame23 and the child names checked below are the object names every other test finds the
    // widgets by.
    QCOMPARE(m_panel->objectName(), u"Frame23"_s);
    auto* version = m_panel->findChild<QComboBox*>(u"Combo2"_s);
    QVERIFY(version->isEditable());
    QCOMPARE(version->currentText(), u"Beta v. Enraged Koala"_s);
    QCOMPARE(version->count(), 9);
    QCOMPARE(version->itemText(8), u"Beta v. Perturbed Koala"_s);
    QCOMPARE(m_panel->findChild<QLineEdit*>(u"Text13"_s)->text(), u"."_s);
    // Check24 starts unticked; the tests that tick it are the ones that expect the new folder to
    // be opened after success.
    QVERIFY(!m_panel->findChild<QCheckBox*>(u"Check24"_s)->isChecked());
    QCOMPARE(m_panel->findChild<QPushButton*>(u"Command39"_s)->text(), u"一 键 生 成"_s);
}

void ModMakerPanelTest::workedExampleWritesTheSkeleton() {
    fillLampPack();
    m_panel->findChild<QCheckBox*>(u"Check24"_s)->setChecked(true);
    generate();
    QCOMPARE(m_services->messageTexts(), QStringList{kGenerated});
    QCOMPARE(contentOf(u"mods/LampPack/lamppack.modinfo"_s), kLampPackModinfo);
    // The opened path keeps a trailing separator, in native form.
    QCOMPARE(m_services->openedFolders,
             QStringList{QDir::toNativeSeparators(gamePath(u"mods/LampPack/"_s))});
}

// Each row trips one check while the next box holds a value that would trip a later check, so the
// single message expected proves which check runs first. In "folder empty", for example, the
// Chinese MOD name would also fail, yet only the folder message may appear.
void ModMakerPanelTest::checksRunInOrder_data() {
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QString>("message");
    // A null QString, which fill skips, unlike the empty u""_s that clears a box.
    const QString n; // leaves the box as it starts
    auto row = [](const char* name, const QStringList& values, const QString& message) {
        QTest::newRow(name) << values << message;
    };
    row("folder empty", {n, u"灯具"_s, u""_s}, u"文件夹名称不能为空！"_s);
    // An empty MOD name follows the bad folder name, so the character check on the folder must
    // come before the MOD-name check.
    row("folder with colon", {u"a:b"_s, u""_s}, u"文件夹名称中不能含有\\ / : * \"\" < > |"_s);
    row("folder with slash", {u"a/b"_s, u"x"_s}, u"文件夹名称中不能含有\\ / : * \"\" < > |"_s);
    row("MOD name empty", {u"灯具包"_s, n, u""_s}, u"MOD名称不能为空！"_s);
    row("MOD name Chinese", {u"灯具包"_s, u"灯具"_s, u""_s}, u"MOD名称不能含有中文！"_s);
    row("version empty", {u"f"_s, u"m"_s, u""_s, u"路径"_s}, u"游戏版本不能为空！"_s);
    row("version Chinese", {u"f"_s, u"m"_s, u"测试版"_s, u"路径"_s}, u"游戏版本不能含有中文！"_s);
    row("path Chinese", {u"f"_s, u"m"_s, n, u"路径"_s, u"前置"_s}, u"修改路径不能含有中文！"_s);
    row("prerequisite Chinese", {u"f"_s, u"m"_s, n, n, u"\"前置\""_s, u"作者"_s},
        u"前置MOD不能含有中文！"_s);
    row("author Chinese", {u"f"_s, u"m"_s, n, n, n, u"作者"_s, u"版本"_s},
        u"MOD作者不能含有中文！"_s);
    // The first character is a full-width digit, which counts as Chinese here even though it reads
    // as 1.
    row("MOD version Chinese", {u"f"_s, u"m"_s, n, n, n, n, u"１.0"_s, u"说明"_s},
        u"MOD版本不能含有中文！"_s);
    // A full-width comma is refused the same way as Chinese text, while the ASCII comma in the
    // next rows passes.
    row("description full-width comma", {u"f"_s, u"m"_s, n, n, n, n, n, u"a，b"_s, u"网址"_s},
        u"MOD说明不能含有中文！"_s);
    row("support URL Chinese", {u"f"_s, u"m"_s, n, n, n, n, n, u"a,b"_s, u"http://例子"_s},
        u"MOD支持URL不能含有中文！"_s);
#ifdef Q_OS_WIN // where no name holds a question mark
    // Windows file names cannot hold "?", so the question-mark case is only tried elsewhere.
    row("Chinese folder passes", {u"灯具包"_s, u"m"_s, n, u"objects/lamps"_s}, kGenerated);
#else
    row("Chinese folder and question mark pass", {u"灯具包?"_s, u"m"_s, n, u"objects/lamps"_s},
        kGenerated);
#endif
    row("typed version and half-width comma pass",
        {u"f"_s, u"m"_s, u"Beta v. Glad Giraffe"_s, n, n, n, n, u"a,b"_s}, kGenerated);
    // Dots inside names pass, unlike the names that are or start with a dot, which are refused
    // below.
    row("dots inside names pass", {u"lamps.v1"_s, u"lamp.pack"_s}, kGenerated);
}

void ModMakerPanelTest::checksRunInOrder() {
    QFETCH(QStringList, values);
    QFETCH(QString, message);
    fill(values);
    m_panel->findChild<QCheckBox*>(u"Check24"_s)->setChecked(true);
    generate();
    QCOMPARE(m_services->messageTexts(), QStringList{message});
    // Success rows stop here; each failure row must leave mods as {existing}, with no MakeFolder
    // call and no folder opened.
    if (message == kGenerated)
        return;
    QCOMPARE(modsOnDisk(), QStringList{u"existing"_s});
    QCOMPARE(m_services->calls.filter(u"MakeFolder"_s), QStringList());
    QCOMPARE(m_services->openedFolders, QStringList());
}

void ModMakerPanelTest::namesLeadingOutOfTheNewFolderAreRefused_data() {
    QTest::addColumn<QString>("folderName");
    QTest::addColumn<QString>("modName");
    QTest::addColumn<QString>("message");
    const QString dotFolder = u"文件夹名称不能为.或..！"_s;
    const QString separator = u"MOD名称中不能含有\\ /"_s;
    // Where the description would have gone: the mods folder, the game folder,
    // a folder beside the new one, a hidden folder or file (Linux hides
    // names that start with a dot).
    QTest::newRow("folder dot") << u"."_s << u"lamppack"_s << dotFolder;
    QTest::newRow("folder dot dot") << u".."_s << u"lamppack"_s << dotFolder;
    // Joined below mods/LampPack, this MOD name would put the description straight into mods,
    // where a decoy waits.
    QTest::newRow("MOD name leads up") << u"LampPack"_s << u"../lamppack"_s << separator;
    // The same escape written with a backslash, which Windows reads as a separator.
    QTest::newRow("MOD name with backslash") << u"LampPack"_s << u"..\\lamppack"_s << separator;
#ifndef Q_OS_WIN
    // Only off Windows, where a leading dot hides the folder or file.
    QTest::newRow("hidden folder") << u".lamps"_s << u"lamppack"_s << u"文件夹名称不能以.开头！"_s;
    QTest::newRow("hidden MOD name")
        << u"LampPack"_s << u".lamppack"_s << u"MOD名称不能以.开头！"_s;
#endif
}

void ModMakerPanelTest::namesLeadingOutOfTheNewFolderAreRefused() {
    QFETCH(QString, folderName);
    QFETCH(QString, modName);
    QFETCH(QString, message);
    // Same-named descriptions where a wrong path would have replaced them.
    QVERIFY(testfiles::write(gamePath(u"mods/lamppack.modinfo"_s), "mods' own"));
    QVERIFY(testfiles::write(gamePath(u"lamppack.modinfo"_s), "game folder's own"));
    const QStringList before = gameTree();
    fillLampPack();
    type(u"Text11"_s, folderName);
    type(u"Text12"_s, modName);
    m_panel->findChild<QCheckBox*>(u"Check24"_s)->setChecked(true);
    generate();
    QCOMPARE(m_services->messageTexts(), QStringList{message});
    QCOMPARE(gameTree(), before);
    // gameTree lists only files, so this listing, with Hidden, catches a new empty or hidden
    // folder under mods.
    QCOMPARE(QDir(gamePath(u"mods"_s)).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{u"existing"_s});
    QCOMPARE(m_services->calls.filter(u"MakeFolder"_s), QStringList());
    QCOMPARE(m_services->openedFolders, QStringList());
}

void ModMakerPanelTest::emptyPathBecomesTheDot() {
    auto* path = m_panel->findChild<QLineEdit*>(u"Text13"_s);
    // Reaching the path check is enough, even when a later check fails.
    fill({u"f"_s, u"m"_s, QString(), QString(), u"前置"_s});
    // Cleared after filling; the panel puts "." back into the box once it reaches the path check,
    // although the prerequisite check later refuses the run.
    path->clear();
    generate();
    QCOMPARE(m_services->messageTexts(), QStringList{u"前置MOD不能含有中文！"_s});
    QCOMPARE(path->text(), u"."_s);

    fillLampPack();
    // The second run goes all the way through, and the cleared path is written as "path" : "."
    // exactly as in kLampPackModinfo.
    path->clear();
    generate();
    QCOMPARE(path->text(), u"."_s);
    QCOMPARE(contentOf(u"mods/LampPack/lamppack.modinfo"_s), kLampPackModinfo);
}

void ModMakerPanelTest::regeneratingAsksBeforeReplacingTheFile() {
    fillLampPack();
    generate();
    type(u"Text16"_s, u"1.1"_s);
    // Answers are taken in order: the first repeat is declined and the second accepted.
    m_services->questionAnswers = {false, true};
    generate(); // no: nothing written
    QVERIFY(contentOf(u"mods/LampPack/lamppack.modinfo"_s).contains("\"modversion\" : \"1.0\""));
    generate(); // yes
    type(u"Text12"_s, u"lampextra"_s);
    generate(); // another file name: nothing to replace, no question
    // Only the two runs that would replace lamppack.modinfo ask; the lampextra run finds no file
    // of that name.
    QCOMPARE(m_services->questions.size(), 2);
    QVERIFY2(m_services->questions.first().startsWith(
                 u"文件夹「LampPack」中已经有MOD信息文件“lamppack.modinfo”"_s),
             qPrintable(m_services->questions.first()));
    // Four generate calls but three messages: a declined replacement ends silently.
    QCOMPARE(m_services->messageTexts(), (QStringList{kGenerated, kGenerated, kGenerated}));
    QCOMPARE(modsOnDisk(),
             (QStringList{u"existing"_s, u"LampPack"_s, u"LampPack/lampextra.modinfo"_s,
                          u"LampPack/lamppack.modinfo"_s}));
    QVERIFY(
        contentOf(u"mods/LampPack/lamppack.modinfo"_s).contains("  \"modversion\" : \"1.1\",\r\n"));
    QVERIFY(contentOf(u"mods/LampPack/lampextra.modinfo"_s)
                .contains("  \"name\" : \"lampextra\",\r\n"));
    // The replaced file can be brought back.
#ifndef Q_OS_WIN // Windows' trash is the recycle bin, which Wine does not have
    QVERIFY(contentOf(u"data/Trash/files/lamppack.modinfo"_s).contains("\"1.0\""));
#endif
    // Check24 is never ticked in this test, so no successful run opens the folder.
    QCOMPARE(m_services->openedFolders, QStringList());
}

void ModMakerPanelTest::installedModsMetadataIsReplacedOnlyWhenAsked_data() {
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<bool>("replace");
    // Both file names the newer layout reads are tried, each declined and accepted.
    QTest::newRow("_metadata kept") << u"_metadata"_s << false;
    QTest::newRow("_metadata replaced") << u"_metadata"_s << true;
    QTest::newRow(".metadata kept") << u".metadata"_s << false;
    QTest::newRow(".metadata replaced") << u".metadata"_s << true;
}

// The load order and requirements of an installed MOD are what the game and
// the MODs that need it rely on.
void ModMakerPanelTest::installedModsMetadataIsReplacedOnlyWhenAsked() {
    QFETCH(QString, fileName);
    QFETCH(bool, replace);
    // A game file in the platform folder makes the panel write the newer _metadata layout.
    QVERIFY(testfiles::write(gamePath(todaysgame::inPlatformFolder(todaysgame::kGame)), "game"));
    const QByteArray installed =
        R"({ "name" : "lamppack", "priority" : 5, "requires" : ["base"], "tags" : "Furniture" })";
    QVERIFY(testfiles::write(gamePath(u"mods/LampPack/"_s + fileName), installed));
    // Other content of the MOD folder must survive whichever answer is given.
    QVERIFY(testfiles::write(gamePath(u"mods/LampPack/items/lamp.object"_s), "{}"));
    fillLampPack();
    m_services->questionAnswers = {replace};
    generate();

    QCOMPARE(m_services->questions.size(), 1);
    QVERIFY2(m_services->questions.first().contains(u"“"_s + fileName + u"”"_s),
             qPrintable(m_services->questions.first()));
    QCOMPARE(contentOf(u"mods/LampPack/items/lamp.object"_s), "{}");
    if (!replace) {
        QCOMPARE(contentOf(u"mods/LampPack/"_s + fileName), installed);
        // When a kept .metadata is present, no _metadata may appear beside it; in the _metadata
        // rows the file checked is the kept one itself.
        QVERIFY(!QFileInfo::exists(gamePath(u"mods/LampPack/_metadata"_s)) ||
                fileName == u"_metadata"_s);
        QCOMPARE(m_services->messageTexts(), QStringList());
        return;
    }
    QCOMPARE(m_services->messageTexts(), QStringList{kGenerated});
    // The new file carries friendlyName, which only the generated metadata has.
    QVERIFY(contentOf(u"mods/LampPack/_metadata"_s).contains("\"friendlyName\""));
#ifndef Q_OS_WIN // Windows' trash is the recycle bin, which Wine does not have
    // A replaced .metadata is moved to the trash and the new content is written under the name
    // _metadata.
    QVERIFY(!QFileInfo::exists(gamePath(u"mods/LampPack/.metadata"_s)));
    QCOMPARE(contentOf(u"data/Trash/files/"_s + fileName), installed);
#endif
}

void ModMakerPanelTest::writtenFileIsValidJson() {
    fillLampPack();
    // A quoted, comma-separated list, which must become a two-entry JSON array.
    type(u"Text14"_s, u"\"base\", \"lights\""_s);
    // Quotes and a backslash, which the writer must escape for the file to parse back to the same
    // text.
    type(u"Text17"_s, u"the \"best\" lamps \\o/"_s);
    generate();
    QCOMPARE(m_services->messageTexts(), QStringList{kGenerated});
    QJsonParseError error;
    const QJsonObject modinfo =
        QJsonDocument::fromJson(contentOf(u"mods/LampPack/lamppack.modinfo"_s), &error).object();
    QCOMPARE(error.error, QJsonParseError::NoError);
    QCOMPARE(modinfo.value(u"moddescription"_s).toString(), u"the \"best\" lamps \\o/"_s);
    QCOMPARE(modinfo.value(u"dependencies"_s).toArray().size(), 2);
}

void ModMakerPanelTest::placeholderGameFolderWritesNothing() {
    // The panel's placeholder text instead of a path; it must be refused before any folder is
    // made.
    m_gameFolderText = u"点击右侧按钮选择游戏安装目录"_s;
    fillLampPack();
    m_panel->findChild<QCheckBox*>(u"Check24"_s)->setChecked(true);
    generate();
    QCOMPARE(m_services->messageTexts(), QStringList{u"请选择游戏路径！"_s});
    QCOMPARE(m_services->calls.filter(u"MakeFolder"_s), QStringList());
    QCOMPARE(m_services->openedFolders, QStringList());
}

void ModMakerPanelTest::unwritableSkeletonIsReported_data() {
    QTest::addColumn<QString>("modName");
    QTest::addColumn<bool>("modsIsAFile");
    QTest::addColumn<QString>("message");
    // What modsOnDisk shows afterwards: nothing when mods is a file, and the folder without a file
    // when the folder is made but the write fails.
    QTest::addColumn<QStringList>("left");
    QTest::newRow("mods is a file") << u"lamppack"_s << true << kFolderFailed << QStringList();
    // Longer than a file name may be.
    QTest::newRow("MOD name not a file name")
        << QString(300, u'l') << false << kFileFailed << QStringList{u"existing"_s, u"LampPack"_s};
}

void ModMakerPanelTest::unwritableSkeletonIsReported() {
    QFETCH(QString, modName);
    QFETCH(bool, modsIsAFile);
    QFETCH(QString, message);
    QFETCH(QStringList, left);
    // Replaces the mods folder with an empty file of the same name, so the MOD folder cannot be
    // created below it.
    if (modsIsAFile) {
        QVERIFY(QDir(gamePath(u"mods"_s)).removeRecursively());
        QFile file(gamePath(u"mods"_s));
        // Opening for writing creates the file, and the QFile closes it at the end of this block.
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    fillLampPack();
    type(u"Text12"_s, modName);
    m_panel->findChild<QCheckBox*>(u"Check24"_s)->setChecked(true);
    generate();
    QCOMPARE(m_services->messageTexts(), QStringList{message});
    QCOMPARE(m_services->openedFolders, QStringList());
    QCOMPARE(modsOnDisk(), left);
}

void ModMakerPanelTest::todaysGameGetsTheSkeletonInItsModFolder() {
    // The asset directories are relative to the platform folder, so "../my mods/" names "my mods"
    // at the game root, where the skeleton must go.
    QVERIFY(testfiles::write(gamePath(todaysgame::inPlatformFolder(u"sbinit.config"_s)),
                             R"({ "assetDirectories" : [ "../assets/", "../my mods/" ] })"));
    QVERIFY(QDir().mkpath(gamePath(u"my mods"_s)));
    // The platform folder picked: the skeleton still goes below the game root.
    m_gameFolderText = QDir::toNativeSeparators(gamePath(todaysgame::kPlatformFolder));
    fillLampPack();
    generate();
    QCOMPARE(m_services->messageTexts(), QStringList{kGenerated});
    // Today's game reads _metadata, and no .modinfo beside it.
    QCOMPARE(QDir(gamePath(u"my mods/LampPack"_s)).entryList(QDir::Files | QDir::Hidden),
             QStringList{u"_metadata"_s});
    // Neither the usual mods folder nor one under the platform folder may be created.
    QVERIFY(!QFileInfo::exists(gamePath(u"mods/LampPack"_s)));
    QVERIFY(!QFileInfo::exists(gamePath(todaysgame::inPlatformFolder(u"mods"_s))));
}

void ModMakerPanelTest::todaysSkeletonParsesBackWithTheTypedFields() {
    QVERIFY(testfiles::write(gamePath(u"win64/starbound.exe"_s), "game"));
    // The prerequisites "\"base\", lights ," must come out as ["base", "lights"]: quotes dropped,
    // spaces trimmed and the empty tail ignored.
    fill({u"灯具包"_s, u"lamppack"_s, u"Beta v. Glad Giraffe"_s, u"objects/lamps"_s,
          u"\"base\", lights ,"_s, u"tester"_s, u"1.0"_s, u"the \"best\" lamps \\o/"_s,
          u"https://example.invalid/lamps"_s});
    m_panel->findChild<QCheckBox*>(u"Check24"_s)->setChecked(true);
    generate();
    QCOMPARE(m_services->messageTexts(), QStringList{kGenerated});
    QCOMPARE(m_services->openedFolders,
             QStringList{QDir::toNativeSeparators(gamePath(u"mods/灯具包/"_s))});

    const QByteArray content = contentOf(u"mods/灯具包/_metadata"_s);
    // Plain LF line endings here, unlike the CRLF of the .modinfo skeleton.
    QVERIFY(content.startsWith("{\n  \"name\" : \"lamppack\",\n"));
    QJsonParseError error;
    const QJsonObject metadata = QJsonDocument::fromJson(content, &error).object();
    QCOMPARE(error.error, QJsonParseError::NoError);
    // Game version and path are not written, and the Latin MOD name fills both name and
    // friendlyName.
    const QJsonObject expected{
        {u"name"_s, u"lamppack"_s},
        {u"friendlyName"_s, u"lamppack"_s},
        {u"author"_s, u"tester"_s},
        {u"version"_s, u"1.0"_s},
        {u"description"_s, u"the \"best\" lamps \\o/"_s},
        {u"link"_s, u"https://example.invalid/lamps"_s},
        {u"requires"_s, QJsonArray{u"base"_s, u"lights"_s}},
    };
    QCOMPARE(metadata, expected);
    // The game reads it too, so the MOD manager shows it.
    const game::ModMetadataRead read = game::readModMetadata(gamePath(u"mods/灯具包"_s));
    QVERIFY(read.readable());
    QCOMPARE(read.metadata.requiredMods, (QStringList{u"base"_s, u"lights"_s}));

    // Optional fields left empty are left out.
    fill({u"Bare"_s, u"baremod"_s, QString(), QString(), u""_s, u""_s, u""_s, u""_s, u""_s});
    generate();
    QCOMPARE(QJsonDocument::fromJson(contentOf(u"mods/Bare/_metadata"_s)).object(),
             (QJsonObject{{u"name"_s, u"baremod"_s}, {u"friendlyName"_s, u"baremod"_s}}));
}

void ModMakerPanelTest::todaysGameRefusesFolderNamesItSkips() {
    QVERIFY(testfiles::write(gamePath(u"win64/starbound.exe"_s), "game"));
    fillLampPack();
    type(u"Text11"_s, u"_LampPack"_s);
    generate();
    // In the newer layout a folder name starting with an underscore is refused, and nothing is
    // made.
    QCOMPARE(m_services->messageTexts(), QStringList{u"文件夹名称不能以_开头！"_s});
    QCOMPARE(modsOnDisk(), QStringList{u"existing"_s});

    // The 2014 game has no such rule.
    QVERIFY(QFile::remove(gamePath(u"win64/starbound.exe"_s)));
    // The boxes still hold _LampPack, so this run differs from the last one only in layout.
    generate();
    QCOMPARE(m_services->messageTexts().last(), kGenerated);
    QCOMPARE(contentOf(u"mods/_LampPack/lamppack.modinfo"_s), kLampPackModinfo);
}

// _metadata is UTF-8 and the game shows its texts as typed: the MOD name (the
// title in the game's Mods menu), author and description may be Chinese
// there. The name other MODs require stays without Chinese: the folder name
// stands in. The 2014 .modinfo keeps its rules.
void ModMakerPanelTest::todaysMetadataTakesChineseTexts() {
    QVERIFY(testfiles::write(gamePath(u"win64/starbound.exe"_s), "game"));
    // The Chinese MOD name becomes friendlyName, while the folder name LampPack becomes name.
    const QStringList chinese{u"LampPack"_s, u"灯具包"_s,         u"Beta v. Glad Giraffe"_s,
                              u"."_s,        u"base"_s,           u"张三"_s,
                              u"1.0"_s,      u"两盏灯：红与蓝"_s, QString()};
    fill(chinese);
    generate();
    QCOMPARE(m_services->messageTexts(), QStringList{kGenerated});
    const QJsonObject metadata =
        QJsonDocument::fromJson(contentOf(u"mods/LampPack/_metadata"_s)).object();
    QCOMPARE(metadata, (QJsonObject{{u"name"_s, u"LampPack"_s},
                                    {u"friendlyName"_s, u"灯具包"_s},
                                    {u"author"_s, u"张三"_s},
                                    {u"version"_s, u"1.0"_s},
                                    {u"description"_s, u"两盏灯：红与蓝"_s},
                                    {u"requires"_s, QJsonArray{u"base"_s}}}));

    // Nothing without Chinese is left to be the name.
    m_services->messages.clear();
    // With both the folder name and the MOD name in Chinese, there is no Latin text left for name.
    fill({u"灯具"_s, u"灯具包"_s, u"Beta v. Glad Giraffe"_s, u"."_s, QString(), QString(),
          QString(), QString(), QString()});
    generate();
    QCOMPARE(
        m_services->messageTexts(),
        QStringList{u"MOD名称含有中文时，文件夹名称不能含有中文（游戏以它作为MOD的name）！"_s});
    QVERIFY(!QFileInfo::exists(gamePath(u"mods/灯具"_s)));

    // The 2014 layout: its .modinfo is read without Chinese.
    QVERIFY(QFile::remove(gamePath(u"win64/starbound.exe"_s)));
    m_services->messages.clear();
    fill(chinese);
    generate();
    QCOMPARE(m_services->messageTexts(), QStringList{u"MOD名称不能含有中文！"_s});
    // Only the _metadata from the first part remains; the refused .modinfo run adds nothing.
    QCOMPARE(modsOnDisk(), (QStringList{u"existing"_s, u"LampPack"_s, u"LampPack/_metadata"_s}));
}

// Builds the application and runs every private slot, calling init and cleanup around each slot
// and each data row.
QTEST_MAIN(ModMakerPanelTest)
#include "mod_maker_panel_test.moc"
