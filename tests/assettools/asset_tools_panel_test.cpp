/*
 * Tests the asset tools panel inside a real, shown window: how it detects the program's 95 and 96
 * tool sets and a game folder's own tools, its pickers and text boxes, the checks that refuse a
 * start, and its unpack and pack jobs. Each test gets a fresh temporary folder, program folder and
 * panel from init(). It finds controls by object name through control<T>() and drives them with
 * simulated mouse clicks. It then inspects what FakeDesktopServices recorded: calls, messages,
 * started programs and opened folders. With realProcesses set, fixture tools really run and end
 * only once a release file is written into their folder. For that reason cleanup() writes those
 * files and waits until no tool process remains.
 */
#include "assettools/asset_tools_panel.h"
#include "chosen_game_folder.h"
#include "fake_desktop_services.h"
#include "game/game_installation.h"
#include "platform/files/paths.h"
#include "platform/processes/process_table.h"
#include "test_files.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// Starting texts of the four path boxes Text5 to Text8; comparing against them shows that a
// cancelled picker left a box untouched.
const QString kArchivePrompt = u"请按右侧按钮选择PAK或MODPAK格式文件"_s;
const QString kUnpackFolderPrompt = u"请按右侧按钮选择拆出文件的位置存放文件夹"_s;
const QString kPackSourcePrompt = u"请按右侧按钮选择需要封装的文件夹"_s;
const QString kPackFolderPrompt = u"请按右侧按钮选择封装的文件存放的文件夹"_s;
// Expected paths are built with the native separator because the panel fills its boxes with native
// paths.
const QChar kSep = QDir::separator();

// Lists plain and hidden files sorted by name, but no subfolders. The rename tests therefore see a
// hidden .h.modinfo and ignore the sub folder.
QStringList fileNames(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

} // namespace

// Each private slot is one test. init() and cleanup() run around every one of them, so no panel,
// folder or fake service state carries from one test to the next.
class AssetToolsPanelTest : public QObject {
    Q_OBJECT

private slots:
    // Builds the temporary folder, the program folder, the fake services and a shown window
    // holding the panel.
    void init();
    // Ends any fixture tools still running, then tears the window down before the services it
    // references.
    void cleanup();

    void detectionWithNoToolSets();
    void detectionWithOnlyThe95Packer();
    void detectionSelects96OnEveryOpening();
    void formatBoxesStayTickedAndOpenFolderIsOneSetting();
    void pickersFillTheBoxesAndCancelChangesNothing();
    void onlyTheSaveNameTakesTyping();
    void startChecksStopBeforeAnyChange();
    void unpackJobWithRealTool_data();
    void unpackJobWithRealTool();
    void packJobWithRealToolRenamesDescription();
    void modpakRenameNeverOverwrites_data();
    void modpakRenameNeverOverwrites();
    void saveNameGetsTheExtensionOnEveryStart();
    void cutBackOfThePackOutputEnds_data();
    void cutBackOfThePackOutputEnds();

    void gameToolsAreAThirdSet();
    void gameToolJobsRunInTheToolsFolder_data();
    void gameToolJobsRunInTheToolsFolder();
    void failedToolIsReported_data();
    void failedToolIsReported();
    void gameToolGoneWithTheFolderIsReported_data();
    void gameToolGoneWithTheFolderIsReported();
    void gameToolsAreWithdrawnWithTheFolder_data();
    void gameToolsAreWithdrawnWithTheFolder();
    void vanishedToolIsNamed_data();
    void vanishedToolIsNamed();

private:
    // Looks a control up by object name anywhere under the panel. A missing name aborts the whole
    // run through qFatal, because returning null would only crash at the next member access.
    template <typename T> T* control(const char* name) const {
        T* found = m_panel->findChild<T*>(QString::fromLatin1(name));
        if (!found)
            qFatal("no control %s", name);
        return found;
    }
    QString text(const char* name) const { return control<QLineEdit>(name)->text(); }
    bool enabled(const char* name) const { return control<QWidget>(name)->isEnabled(); }
    // Fails the test on a disabled control instead of letting the click pass silently with no
    // effect.
    void click(const char* name);
    // For example, set "95" gives the folder "95" inside m_programFolder, where the panel looks
    // for that set's tools.
    QString toolFolder(const QString& set) const { return m_programFolder + kSep + set; }
    // Puts a tool named name into the set's folder, either as an empty file or as an executable
    // copy of the fixture program.
    void installTool(const QString& set, const QString& fixture, const QString& name);
    // Reads back the argument list that a fixture tool of the set wrote to arguments.json.
    QStringList recordedArguments(const QString& set) const;
    // Writing the release file lets a running fixture tool of that set finish.
    void release(const QString& set) const {
        QVERIFY(testfiles::write(toolFolder(set) + kSep + u"release"_s, ""));
    }
    // Turns a path relative to the temporary folder into a native absolute path. On Windows,
    // "assets/packed.pak" comes back with backslashes.
    QString path(const QString& relative) const {
        return QDir::toNativeSeparators(m_dir->filePath(relative));
    }
    // The panel again, now reading the game folder of m_gameFolder.
    void usePanelWithGameFolder();
    // A today's game folder; returns the place of the game's tool of a kind,
    // where the fixture is copied (an empty file without one).
    QString installGameTool(bool unpacker, const QString& fixture);
    // Runs a job of the kind (unpack or pack) with the selected tool set on
    // files of the test folder; returns the archive or output it names.
    void startJob(bool unpack);
    // The last argument that startJob's job hands its tool: the "unpacker" folder under the picked
    // folder, or MyMod.pak, since startJob leaves the pack format on its default.
    QString jobOutput(bool unpack) const;

    // Owns the temporary folder; resetting it last in cleanup() removes every file the test made.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Holds a blank and Chinese characters, so every detected tool path carries them.
    QString m_programFolder;
    // Assigning a path string chooses the game folder. Its model is what the panel built in
    // usePanelWithGameFolder() reads.
    ChosenGameFolder m_gameFolder;
    // One fake serves as all three service interfaces the panel takes.
    std::unique_ptr<FakeDesktopServices> m_services;
    // Parent of the panel, so resetting it also deletes the panel.
    std::unique_ptr<QWidget> m_window;
    // Not owning; m_window deletes it.
    AssetToolsPanel* m_panel = nullptr;
};

// The panel built here has no game folder model; tests that need one rebuild it with
// usePanelWithGameFolder().
void AssetToolsPanelTest::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // The blank and the Chinese characters make every tool path the panel builds contain them.
    m_programFolder = path(u"Quill 程序"_s);
    QVERIFY(QDir().mkpath(m_programFolder));
    m_services = std::make_unique<FakeDesktopServices>();
    m_window = std::make_unique<QWidget>();
    m_window->resize(900, 600);
    // ProgramPlaces::beside points detection at the set folders inside m_programFolder.
    m_panel = new AssetToolsPanel(*m_services, *m_services, *m_services,
                                  places::ProgramPlaces::beside(m_programFolder), m_window.get());
    // Created after the panel, this frame sits above it. detectionWithNoToolSets then checks that
    // openPanel() raises the panel to the last child.
    new QFrame(m_window.get()); // another panel on top
    m_window->show();
    // Mouse clicks from QTest only reach widgets of a window that is already exposed.
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void AssetToolsPanelTest::cleanup() {
    // Let every fixture tool end, so no process of these names outlives the test.
    release(u"95"_s);
    release(u"96"_s);
    // Game tools exist only when a test chose a game folder; their release files sit in the tool
    // folders that Installation reports.
    if (m_gameFolder.model.isChosen()) {
        const game::Installation game = game::Installation::read(m_gameFolder);
        QVERIFY(testfiles::write(files::join(game.unpacker().folder(), u"release"_s), ""));
        QVERIFY(testfiles::write(files::join(game.packer().folder(), u"release"_s), ""));
    }
    // Both the .exe names and the bare names are waited for, because a game's tool carries its
    // platform's own name. Waiting up to 10 seconds keeps a lingering process from clashing with
    // the next test's tool.
    QTRY_VERIFY_WITH_TIMEOUT(
        !processes::isRunning("asset_unpacker.exe") && !processes::isRunning("asset_packer.exe") &&
            !processes::isRunning("asset_unpacker") && !processes::isRunning("asset_packer"),
        10000);
    // The window, and with it the panel, goes first, while the services the panel holds references
    // to still exist.
    m_window.reset();
    m_services.reset();
    m_dir.reset();
}

// Works for push, check and radio buttons alike through QAbstractButton.
void AssetToolsPanelTest::click(const char* name) {
    auto* widget = control<QAbstractButton>(name);
    QVERIFY2(widget->isEnabled(), name);
    // The point 4 pixels from the left edge, halfway down, lies on the indicator of a check or
    // radio button, where such buttons take clicks.
    QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(4, widget->height() / 2));
}

// fixture empty: an empty file, enough for detection.
void AssetToolsPanelTest::installTool(const QString& set, const QString& fixture,
                                      const QString& name) {
    // Example: set "95" with name asset_packer.exe gives <program folder>/95/asset_packer.exe.
    const QString target = toolFolder(set) + kSep + name;
    QVERIFY(QDir().mkpath(toolFolder(set)));
    // Detection only looks for the file, so an empty one is enough when no job runs.
    if (fixture.isEmpty()) {
        QVERIFY(testfiles::write(target, ""));
        return;
    }
    // QFile::copy refuses an existing target, so a tool can be installed only once per test.
    QVERIFY(QFile::copy(fixture, target));
    // The owner execute bit lets the copied fixture start on systems that check it.
    QVERIFY(QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
}

// A missing or half-written file parses to an empty array and so yields an empty list;
// QTRY_COMPARE keeps retrying until the tool has written the whole list.
QStringList AssetToolsPanelTest::recordedArguments(const QString& set) const {
    const QJsonDocument document =
        QJsonDocument::fromJson(testfiles::read(toolFolder(set) + kSep + u"arguments.json"_s));
    QStringList arguments;
    for (const auto value : document.array())
        arguments << value.toString();
    return arguments;
}

// With no set present, every picker, start button and version option stays disabled, and the
// captions carry the [!] mark.
void AssetToolsPanelTest::detectionWithNoToolSets() {
    m_panel->openPanel();
    QCOMPARE(m_window->children().last(), m_panel);
    for (const char* name : {"Command21", "Command22", "Command23", "Command24", "Command25",
                             "Command26", "Option3", "Option4", "Option7", "Option8"})
        QVERIFY2(!enabled(name), name);
    QCOMPARE(control<QPushButton>("Command25")->text(), u"一键拆包[!]"_s);
    QCOMPARE(control<QPushButton>("Command26")->text(), u"一键封包[!]"_s);
    QCOMPARE(control<QRadioButton>("Option3")->text(), u"(3DM)9.5以下[!]"_s);
    QCOMPARE(control<QRadioButton>("Option8")->text(), u"(3DM)9.6以上[!]"_s);
    // Nothing found means no version is preselected in either frame.
    for (const char* name : {"Option3", "Option4", "Option7", "Option8"})
        QVERIFY2(!control<QRadioButton>(name)->isChecked(), name);
}

// Only the 95 packer counts, so only the pack frame comes alive, with Option7 chosen.
void AssetToolsPanelTest::detectionWithOnlyThe95Packer() {
    installTool(u"95"_s, QString(), u"asset_packer.exe"_s);
    // Tools are found by their exact place and name only (Windows' names
    // know no case).
#ifndef Q_OS_WIN
    installTool(u"96"_s, QString(), u"asset_packer.EXE"_s);
#endif
    // A folder that bears the tool's name is not a tool.
    QVERIFY(QDir().mkpath(toolFolder(u"96"_s) + kSep + u"asset_unpacker.exe"_s));
    m_panel->openPanel();

    auto* option7 = control<QRadioButton>("Option7");
    QCOMPARE(option7->text(), u"(3DM)9.5以下"_s);
    QVERIFY(option7->isEnabled() && option7->isChecked());
    // The pack frame's pickers and start button open up, and the start caption loses its [!] mark.
    QVERIFY(enabled("Command23") && enabled("Command24") && enabled("Command26"));
    QCOMPARE(control<QPushButton>("Command26")->text(), u"一键封包"_s);
    QVERIFY(!enabled("Option8"));
    QCOMPARE(control<QRadioButton>("Option8")->text(), u"(3DM)9.6以上[!]"_s);
    // The unpack frame stays as it started.
    for (const char* name : {"Command21", "Command22", "Command25", "Option3", "Option4"})
        QVERIFY2(!enabled(name), name);
    QCOMPARE(control<QPushButton>("Command25")->text(), u"一键拆包[!]"_s);
}

// When both sets are present, the 96 options are chosen.
void AssetToolsPanelTest::detectionSelects96OnEveryOpening() {
    installTool(u"95"_s, QString(), u"asset_unpacker.exe"_s);
    installTool(u"95"_s, QString(), u"asset_packer.exe"_s);
    m_panel->openPanel();
    QVERIFY(control<QRadioButton>("Option3")->isChecked());
    QVERIFY(control<QRadioButton>("Option7")->isChecked());

    // A set added later is found at the next opening and wins.
    installTool(u"96"_s, QString(), u"asset_unpacker.exe"_s);
    installTool(u"96"_s, QString(), u"asset_packer.exe"_s);
    m_panel->openPanel();
    QVERIFY(control<QRadioButton>("Option4")->isChecked());
    QVERIFY(control<QRadioButton>("Option8")->isChecked());

    // The user's choice of the 95 set lasts only until the next openPanel(), which chooses the 96
    // set again.
    click("Option3");
    click("Option7");
    QVERIFY(control<QRadioButton>("Option3")->isChecked());
    QVERIFY(control<QRadioButton>("Option7")->isChecked());
    m_panel->openPanel();
    QVERIFY(control<QRadioButton>("Option4")->isChecked());
    QVERIFY(control<QRadioButton>("Option8")->isChecked());
    QVERIFY(!control<QRadioButton>("Option3")->isChecked());

    // A tool removed after detection keeps its option.
    QVERIFY(QFile::remove(toolFolder(u"96"_s) + kSep + u"asset_unpacker.exe"_s));
    m_panel->openPanel();
    QVERIFY(enabled("Option4"));
    QCOMPARE(control<QRadioButton>("Option4")->text(), u"(3DM)9.6以上"_s);
}

// Check7 and Check8 stay ticked when clicked. Check5 and Check6 show one shared setting, so a
// click on either one sets both.
void AssetToolsPanelTest::formatBoxesStayTickedAndOpenFolderIsOneSetting() {
    for (const char* name : {"Check7", "Check8"}) {
        click(name);
        QVERIFY2(control<QCheckBox>(name)->isChecked(), name);
    }
    auto* check5 = control<QCheckBox>("Check5");
    auto* check6 = control<QCheckBox>("Check6");
    QVERIFY(check5->isChecked() && check6->isChecked());
    click("Check6");
    QVERIFY(!check5->isChecked() && !check6->isChecked());
    click("Check5");
    QVERIFY(check5->isChecked() && check6->isChecked());
    click("Check5");
    QVERIFY(!check5->isChecked() && !check6->isChecked());
}

// Both 95 tools are installed so that all four pickers are enabled.
void AssetToolsPanelTest::pickersFillTheBoxesAndCancelChangesNothing() {
    installTool(u"95"_s, QString(), u"asset_unpacker.exe"_s);
    installTool(u"95"_s, QString(), u"asset_packer.exe"_s);
    m_panel->openPanel();

    // Cancelled pickers (the script is empty) leave every box as it was.
    for (const char* name : {"Command21", "Command22", "Command23", "Command24"})
        click(name);
    // With nextFiles and nextFolders empty, the fake pickers return nothing, which the panel
    // treats as a cancel.
    QCOMPARE(text("Text5"), kArchivePrompt);
    QCOMPARE(text("Text6"), kUnpackFolderPrompt);
    QCOMPARE(text("Text7"), kPackSourcePrompt);
    QCOMPARE(text("Text8"), kPackFolderPrompt);
    // The calls are filtered to the pickers, in click order, together with the titles the panel
    // gave them.
    QCOMPARE(m_services->calls.filter(u"Pick"_s),
             (QStringList{u"PickFile 请选择要拆包的文件"_s,
                          u"PickFolder 请选择拆出文件的位置存放文件夹："_s,
                          u"PickFolder 请选择需要封装的文件夹："_s,
                          u"PickFolder 请选择封装的文件保存的位置："_s}));
    // The filters of the last file picker: .mod, .modpak and .pak, in that order.
    const QList<FileFilter> filters = m_services->fileFilters.last();
    QCOMPARE(filters.size(), 3);
    QCOMPARE(filters[0].description, u"MOD文件(*.mod)"_s);
    QCOMPARE(filters[0].pattern, u"*.mod"_s);
    QCOMPARE(filters[1].description, u"MODPAK文件(*.modpak)"_s);
    QCOMPARE(filters[1].pattern, u"*.modpak"_s);
    QCOMPARE(filters[2].description, u"PAK文件(*.pak)"_s);
    QCOMPARE(filters[2].pattern, u"*.pak"_s);

    // The picked archive need not exist; the box takes whatever path the picker returns.
    const QString archive = path(u"assets/packed.pak"_s);
    const QString work = path(u"Work"_s);
    m_services->nextFiles.push_back(archive);
    click("Command21");
    QCOMPARE(text("Text5"), archive);

    // The suffix goes onto the picked folder, never onto the box's old text.
    m_services->nextFolders = {work, work, QDir::toNativeSeparators(QDir::rootPath())};
    click("Command22");
    QCOMPARE(text("Text6"), work + kSep + u"unpacker"_s);
    click("Command22");
    QCOMPARE(text("Text6"), work + kSep + u"unpacker"_s);
    click("Command22");
    // The root already ends in a separator, so "unpacker" follows it directly.
    QCOMPARE(text("Text6"), QDir::toNativeSeparators(QDir::rootPath()) + u"unpacker"_s);

    // The source box takes the folder as it is. The output box gets a separator appended in both
    // cases shown, so the root ends up with two in a row.
    m_services->nextFolders = {work, work, QDir::toNativeSeparators(QDir::rootPath())};
    click("Command23");
    QCOMPARE(text("Text7"), work);
    click("Command24");
    QCOMPARE(text("Text8"), work + kSep);
    click("Command24");
    QCOMPARE(text("Text8"), QDir::toNativeSeparators(QDir::rootPath()) + kSep);

    // Cancelling after a choice keeps the choice.
    click("Command21");
    click("Command22");
    QCOMPARE(text("Text5"), archive);
    QCOMPARE(text("Text6"), QDir::toNativeSeparators(QDir::rootPath()) + u"unpacker"_s);
}

// The four path boxes ignore typing and Backspace, while Text19, the save name, accepts typed
// text.
void AssetToolsPanelTest::onlyTheSaveNameTakesTyping() {
    for (const char* name : {"Text5", "Text6", "Text7", "Text8"}) {
        auto* box = control<QLineEdit>(name);
        const QString before = box->text();
        QTest::keyClicks(box, u"abc"_s);
        QTest::keyClick(box, Qt::Key_Backspace);
        QCOMPARE(box->text(), before);
    }
    QTest::keyClicks(control<QLineEdit>("Text19"), u"MyMod"_s);
    QCOMPARE(text("Text19"), u"MyMod"_s);
}

void AssetToolsPanelTest::startChecksStopBeforeAnyChange() {
    installTool(u"95"_s, QString(), u"asset_unpacker.exe"_s);
    installTool(u"95"_s, QString(), u"asset_packer.exe"_s);
    m_panel->openPanel();
    const QString source = path(u"My Mod"_s);
    QVERIFY(testfiles::write(source + kSep + u"a.modinfo"_s, "a"));
    const QString output = path(u"Out"_s);

    // The first start has no archive; the second start has the archive but no output folder. Each
    // is refused with its own message.
    click("Command25");
    m_services->nextFiles.push_back(path(u"x.modpak"_s));
    click("Command21");
    click("Command25");
    QCOMPARE(m_services->messageTexts(), (QStringList{u"请选择文件"_s, u"请选择目录"_s}));

    m_services->messages.clear();
    // Pack is refused three times: with no source, with no output folder, and then with an empty
    // save name even though MODPAK is chosen.
    click("Command26");
    m_services->nextFolders = {source, output};
    click("Command23");
    click("Command26");
    click("Command24");
    click("Option2"); // MODPAK, which would rename the description file
    click("Command26");
    QCOMPARE(m_services->messageTexts(),
             (QStringList{u"请选择目录"_s, u"请选择目录"_s, u"请输入保存名字"_s}));

    // A refused start neither appends the extension to the save name nor renames the description
    // file.
    QCOMPARE(text("Text19"), QString());
    QCOMPARE(fileNames(source), QStringList{u"a.modinfo"_s});
    // No tool started, no folder created and neither job timer running show that nothing changed
    // before the checks passed.
    QVERIFY(m_services->startedPrograms.isEmpty());
    QVERIFY(m_services->calls.filter(u"MakeFolder"_s).isEmpty());
    QVERIFY(!control<QTimer>("Timer4")->isActive());
    QVERIFY(!control<QTimer>("Timer5")->isActive());

    // Blanks are a name.
    control<QLineEdit>("Text19")->setText(u" "_s);
    click("Command26");
    QCOMPARE(m_services->messages.size(), 3);
    QCOMPARE(text("Text19"), u" .modpak"_s);
}

// One row leaves the open-folder setting on for the whole job; the other switches it off while the
// tool still runs.
void AssetToolsPanelTest::unpackJobWithRealTool_data() {
    QTest::addColumn<bool>("clearOpenFolderWhileBusy");
    QTest::newRow("open folder ticked") << false;
    QTest::newRow("open folder cleared while busy") << true;
}

void AssetToolsPanelTest::unpackJobWithRealTool() {
    QFETCH(bool, clearOpenFolderWhileBusy);
    // With realProcesses set, the fake starts the fixture tool as a real process.
    m_services->realProcesses = true;
    installTool(u"95"_s, QString::fromUtf8(FIXTURE_UNPACKER), u"asset_unpacker.exe"_s);
    m_panel->openPanel();

    // Blanks, quotes and Chinese characters reach the tool intact (Windows'
    // names hold no double quote).
#ifdef Q_OS_WIN
    const QString archive = path(u"my archives 中文/it's 'quoted' 包.pak"_s);
#else
    const QString archive = path(u"my archives 中文/it's \"quoted\" 包.pak"_s);
#endif
    QVERIFY(testfiles::write(archive, "archive"));
    const QString picked = path(u"Out 输出"_s);
    QVERIFY(QDir().mkpath(picked));
    // The folder the unpack job writes into: the picked folder plus "unpacker".
    const QString output = picked + kSep + u"unpacker"_s;
    m_services->nextFiles.push_back(archive);
    m_services->nextFolders.push_back(picked);
    click("Command21");
    click("Command22");
    click("Command25");

    // The output folder exists at once after the click, before the tool has done anything.
    QVERIFY(QFileInfo(output).isDir()); // created before the tool runs
    QCOMPARE(m_services->startedPrograms.size(), 1);
    QCOMPARE(m_services->startedPrograms[0].program,
             m_programFolder + kSep + u"95"_s + kSep + u"asset_unpacker.exe"_s);
    // The tool starts from the 95 set's folder inside the program folder.
    QCOMPARE(m_services->startedPrograms[0].style, WindowStyle::ShowCurrent);

    auto* status = control<QLabel>("Label64");
    QTRY_COMPARE(status->text(), u"拆包中.."_s);
    // While busy, the unpack frame locks its boxes, pickers, format boxes, versions and start
    // button. Check5 stays usable, so the open-folder setting can still change.
    for (const char* name : {"Text5", "Command21", "Text6", "Command22", "Check7", "Check8",
                             "Option3", "Option4", "Command25"})
        QVERIFY2(!enabled(name), name);
    QVERIFY(enabled("Check5"));
    QVERIFY(control<QTimer>("Timer4")->isActive());
    // The tool receives exactly two arguments, archive then output folder, with blanks, quotes and
    // Chinese characters intact.
    QTRY_COMPARE(recordedArguments(u"95"_s), (QStringList{archive, output}));

    // The setting is read when the job ends, so clearing it here keeps the folder from being
    // opened.
    if (clearOpenFolderWhileBusy)
        click("Check5");
    release(u"95"_s);
    // Releasing the tool lets it exit; the job's timer then notices the end and unlocks the frame.
    QTRY_COMPARE(status->text(), u"拆包完成.."_s);
    QVERIFY(!control<QTimer>("Timer4")->isActive());
    for (const char* name :
         {"Text5", "Command21", "Text6", "Command22", "Check7", "Check8", "Option3", "Command25"})
        QVERIFY2(enabled(name), name);
    QVERIFY(!enabled("Option4")); // its tool was never found
    // The fixture tool wrote the archive path it was given into unpacked.txt inside the output
    // folder.
    QCOMPARE(testfiles::read(output + kSep + u"unpacked.txt"_s), archive.toUtf8());
    // The opened folder is the output folder with a separator appended.
    QCOMPARE(m_services->openedFolders,
             clearOpenFolderWhileBusy ? QStringList() : QStringList{output + kSep});
}

// The MODPAK pack job renames the first description file by name and hands the tool the source
// folder and the archive path.
void AssetToolsPanelTest::packJobWithRealToolRenamesDescription() {
    m_services->realProcesses = true;
    installTool(u"96"_s, QString::fromUtf8(FIXTURE_PACKER), u"asset_packer.exe"_s);
    m_panel->openPanel();

    const QString source = path(u"My Mod 模组"_s);
    // There are two description files at the top and one in a subfolder, to show which one is
    // renamed.
    QVERIFY(testfiles::write(source + kSep + u"a.modinfo"_s, "first"));
    QVERIFY(testfiles::write(source + kSep + u"b.modinfo"_s, "second"));
    QVERIFY(testfiles::write(source + kSep + u"sub"_s + kSep + u"c.modinfo"_s, "nested"));
    const QString picked = path(u"Out dir"_s);
    QVERIFY(QDir().mkpath(picked));
    m_services->nextFolders = {source, picked};
    click("Command23");
    click("Command24");
    control<QLineEdit>("Text19")->setText(u"MyMod"_s);
    click("Option2");
    click("Command26");

    // The extension for the chosen format is appended to the save name at start.
    QCOMPARE(text("Text19"), u"MyMod.modpak"_s);
    // Only a.modinfo, the first by name at the top level, became pak.modinfo; b.modinfo and the
    // nested file are untouched.
    QCOMPARE(fileNames(source), (QStringList{u"b.modinfo"_s, u"pak.modinfo"_s}));
    // The content "first" proves that pak.modinfo is the renamed a.modinfo.
    QCOMPARE(testfiles::read(source + kSep + u"pak.modinfo"_s), QByteArray("first"));
    QCOMPARE(fileNames(source + kSep + u"sub"_s), QStringList{u"c.modinfo"_s});

    auto* status = control<QLabel>("Label65");
    QTRY_COMPARE(status->text(), u"封包中.."_s);
    // While busy, the pack frame locks its boxes, pickers, format options, versions and start
    // button. The save name and Check6 stay editable.
    for (const char* name : {"Text7", "Command23", "Text8", "Command24", "Option1", "Option2",
                             "Option7", "Option8", "Command26"})
        QVERIFY2(!enabled(name), name);
    QVERIFY(enabled("Text19") && enabled("Check6"));
    const QString archive = picked + kSep + u"MyMod.modpak"_s;
    // The archive path is the output folder plus the save name with its extension.
    QTRY_COMPARE(recordedArguments(u"96"_s), (QStringList{source, archive}));

    // Editing the name now no longer touches the running job.
    control<QLineEdit>("Text19")->setText(u"Other"_s);
    release(u"96"_s);
    QTRY_COMPARE(status->text(), u"封包完成.."_s);
    QTRY_VERIFY(!control<QTimer>("Timer5")->isActive());
    for (const char* name :
         {"Text7", "Command23", "Text8", "Command24", "Option1", "Option2", "Option8", "Command26"})
        QVERIFY2(enabled(name), name);
    // Option7 stays disabled because the 95 set was never installed.
    QVERIFY(!enabled("Option7"));
    // The fixture packer wrote the source path it was given into the archive.
    QCOMPARE(testfiles::read(archive), source.toUtf8());
    QCOMPARE(m_services->openedFolders, QStringList{picked + kSep});
}

// Each row lists the files put into the source folder and the files expected there after the
// MODPAK start.
void AssetToolsPanelTest::modpakRenameNeverOverwrites_data() {
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QStringList>("after");
    QTest::newRow("no description file") << QStringList{u"x.txt"_s} << QStringList{u"x.txt"_s};
    // The extension is matched without regard to case, and the new name is the lower-case
    // pak.modinfo.
    QTest::newRow("upper-case extension")
        << QStringList{u"Mine.MODINFO"_s} << QStringList{u"pak.modinfo"_s};
    // When pak.modinfo already exists, nothing is renamed.
    QTest::newRow("pak.modinfo exists") << QStringList{u"other.modinfo"_s, u"pak.modinfo"_s}
                                        << QStringList{u"other.modinfo"_s, u"pak.modinfo"_s};
    // An existing PAK.modinfo also blocks the rename, even where the file system keeps the two
    // names apart.
    QTest::newRow("PAK.modinfo exists") << QStringList{u"PAK.modinfo"_s, u"a.modinfo"_s}
                                        << QStringList{u"PAK.modinfo"_s, u"a.modinfo"_s};
    // A hidden description file is not renamed.
    QTest::newRow("hidden description file")
        << QStringList{u".h.modinfo"_s} << QStringList{u".h.modinfo"_s};
}

// No real tool runs here; only the rename done at start is checked.
void AssetToolsPanelTest::modpakRenameNeverOverwrites() {
    QFETCH(QStringList, before);
    QFETCH(QStringList, after);
    installTool(u"95"_s, QString(), u"asset_packer.exe"_s);
    m_panel->openPanel();
    const QString source = path(u"src"_s);
    for (const QString& name : before)
        QVERIFY(testfiles::write(source + kSep + name, name.toUtf8()));
    m_services->nextFolders = {source, path(u"out"_s)};
    click("Command23");
    click("Command24");
    control<QLineEdit>("Text19")->setText(u"m"_s);
    click("Option2");
    click("Command26");

    // Both lists are sorted because the directory order depends on how the file system sorts
    // names.
    QStringList expected = after;
    expected.sort();
    QStringList present = fileNames(source);
    present.sort();
    QCOMPARE(present, expected);
    // Every content is still there: renamed, never replaced.
    QStringList contents;
    for (const QString& name : present)
        contents << QString::fromUtf8(testfiles::read(source + kSep + name));
    contents.sort();
    QStringList original = before;
    original.sort();
    QCOMPARE(contents, original);
}

// The extension is appended on every start, even when the name already ends in one: MyMod, then
// MyMod.pak, then MyMod.pak.pak, then MyMod.pak.pak.modpak once Option2 is chosen.
void AssetToolsPanelTest::saveNameGetsTheExtensionOnEveryStart() {
    installTool(u"95"_s, QString(), u"asset_packer.exe"_s);
    m_panel->openPanel();
    const QString out = path(u"out"_s);
    m_services->nextFolders = {path(u"src"_s), out};
    click("Command23");
    click("Command24");
    control<QLineEdit>("Text19")->setText(u"MyMod"_s);

    const QStringList expected{u"MyMod.pak"_s, u"MyMod.pak.pak"_s, u"MyMod.pak.pak.modpak"_s};
    for (int run = 0; run < expected.size(); ++run) {
        // The third run switches to MODPAK, so .modpak follows the two .pak endings.
        if (run == 2)
            click("Option2");
        click("Command26");
        QCOMPARE(text("Text19"), expected[run]);
        // The fake records the arguments of every start even without a real process.
        QCOMPARE(m_services->startedPrograms.last().arguments,
                 (QStringList{path(u"src"_s), out + kSep + expected[run]}));
        // No packer runs: the first tick finishes and opens the folder.
        QTRY_VERIFY(!control<QTimer>("Timer5")->isActive());
        // Each finished run opens the output folder once more.
        QCOMPARE(m_services->openedFolders.size(), run + 1);
    }
}

// The folder that gets opened comes from the output text cut back to its last separator. Text with
// no separator, or empty text, opens nothing.
void AssetToolsPanelTest::cutBackOfThePackOutputEnds_data() {
    // As left by editing the box; "{out}" stands for a real folder followed by
    // a separator.
    QTest::addColumn<QString>("outputText");
    QTest::addColumn<bool>("opensFolder");
    QTest::newRow("cut back to the folder") << u"{out}part"_s << true;
    QTest::newRow("no separator at all") << u"no-separator"_s << false;
    QTest::newRow("emptied") << QString() << false;
}

void AssetToolsPanelTest::cutBackOfThePackOutputEnds() {
    QFETCH(QString, outputText);
    QFETCH(bool, opensFolder);
    // The folder with its trailing separator, as the output picker would leave it.
    const QString folder = path(u"out"_s) + kSep;
    outputText.replace(u"{out}"_s, folder);
    installTool(u"95"_s, QString(), u"asset_packer.exe"_s);
    m_panel->openPanel();
    m_services->nextFolders = {path(u"src"_s)};
    click("Command23");
    // setText bypasses the box's refusal of typed text, as editing it by code would.
    control<QLineEdit>("Text8")->setText(outputText);
    control<QLineEdit>("Text19")->setText(u"m"_s);
    click("Command26");
    QTRY_VERIFY(!control<QTimer>("Timer5")->isActive());
    // The job reports done in every row; only the opened folder differs.
    QCOMPARE(control<QLabel>("Label65")->text(), u"封包完成.."_s);
    QCOMPARE(m_services->openedFolders, opensFolder ? QStringList{folder} : QStringList());
}

// The old panel is deleted before the new one is built in the same window, so findChild in
// control<T>() finds only the new controls.
void AssetToolsPanelTest::usePanelWithGameFolder() {
    delete m_panel;
    m_panel = new AssetToolsPanel(*m_services, *m_services, *m_services,
                                  places::ProgramPlaces::beside(m_programFolder),
                                  m_gameFolder.model, m_window.get());
    // A child added to a window that is already shown stays hidden until it is shown itself.
    m_panel->show();
}

QString AssetToolsPanelTest::installGameTool(bool unpacker, const QString& fixture) {
    // Choosing this folder makes the panel built by usePanelWithGameFolder() read it.
    m_gameFolder = path(u"Star bound"_s);
    // storage marks the folder as today's.
    QDir().mkpath(files::join(m_gameFolder, u"storage"_s));
    // Installation decides where this game kind keeps its unpacker and packer.
    const game::Installation game = game::Installation::read(m_gameFolder);
    const QString tool = unpacker ? game.unpacker().path : game.packer().path;
    QDir().mkpath(QFileInfo(tool).path());
    // QVERIFY returns without a value, so it cannot be used in this function that returns a path.
    // A failed copy shows up later as a missing tool.
    if (fixture.isEmpty())
        testfiles::write(tool, "");
    else if (QFile::copy(fixture, tool))
        QFile::setPermissions(tool, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return tool;
}

// Both jobs of startJob write under "Out 输出"; the pack name is MyMod.pak because startJob never
// changes the format from .pak.
QString AssetToolsPanelTest::jobOutput(bool unpack) const {
    return unpack ? path(u"Out 输出"_s) + kSep + u"unpacker"_s
                  : path(u"Out 输出"_s) + kSep + u"MyMod.pak"_s;
}

// Queues picker answers, fills the boxes and presses the frame's start button. It does not wait
// for the job to end.
void AssetToolsPanelTest::startJob(bool unpack) {
    const QString picked = path(u"Out 输出"_s);
    QVERIFY(QDir().mkpath(picked));
    if (unpack) {
        // The archive is written so that it really exists when the tool starts.
        const QString archive = path(u"packed 包.pak"_s);
        QVERIFY(testfiles::write(archive, "archive"));
        m_services->nextFiles.push_back(archive);
        m_services->nextFolders.push_back(picked);
        click("Command21");
        click("Command22");
        click("Command25");
    } else {
        const QString source = path(u"My Mod 模组"_s);
        // An empty source folder is enough, since there is no description file to rename.
        QVERIFY(QDir().mkpath(source));
        m_services->nextFolders = {source, picked};
        click("Command23");
        click("Command24");
        control<QLineEdit>("Text19")->setText(u"MyMod"_s);
        click("Command26");
    }
}

// Game tools form a third choice in each frame, offered only for a game folder with the newer
// layout that holds them.
void AssetToolsPanelTest::gameToolsAreAThirdSet() {
    for (const QString& set : {u"95"_s, u"96"_s}) {
        installTool(set, QString(), u"asset_unpacker.exe"_s);
        installTool(set, QString(), u"asset_packer.exe"_s);
    }
    usePanelWithGameFolder();

    // No game folder, then a 2014 one: the program's sets alone.
    for (const QString& folder : {game::kFolderPlaceholder, path(u"beta"_s)}) {
        QVERIFY(QDir().mkpath(path(u"beta/player"_s)));
        m_gameFolder = folder;
        m_panel->openPanel();
        for (const char* name : {"Option9", "Option10"}) {
            QVERIFY2(!enabled(name), name);
            QCOMPARE(control<QRadioButton>(name)->text(), u"游戏自带[!]"_s);
        }
        // Without game tools, the 96 set is chosen in both frames.
        QVERIFY(control<QRadioButton>("Option4")->isChecked());
        QVERIFY(control<QRadioButton>("Option8")->isChecked());
    }

    // Today's game with its tools: offered and chosen, after the 96 set.
    installGameTool(true, QString());
    installGameTool(false, QString());
    m_panel->openPanel();
    for (const char* name : {"Option9", "Option10"}) {
        auto* option = control<QRadioButton>(name);
        // When present, the game's tools are chosen over the 96 set.
        QVERIFY2(option->isEnabled() && option->isChecked(), name);
        QCOMPARE(option->text(), u"游戏自带"_s);
        // Inside its version frame, below the two sets, overlapping neither.
        const QWidget* frame = option->parentWidget();
        // The new option fits inside its frame, overlaps no other child, and the frame ends above
        // the bottom of its parent.
        QVERIFY2(frame->rect().contains(option->geometry()), name);
        for (const QObject* sibling : frame->children())
            if (sibling != option && sibling->isWidgetType())
                QVERIFY(!static_cast<const QWidget*>(sibling)->geometry().intersects(
                    option->geometry()));
        QCOMPARE(frame->geometry().bottom() < frame->parentWidget()->height(), true);
    }
    QVERIFY(!control<QRadioButton>("Option4")->isChecked());
    QVERIFY(!control<QRadioButton>("Option8")->isChecked());
    // The frame and the 96 option keep fixed positions in the layout even with the extra option.
    QCOMPARE(control<QGroupBox>("Frame15")->geometry().topLeft(), QPoint(2640 / 15, 1440 / 15));
    QCOMPARE(control<QRadioButton>("Option4")->geometry().topLeft(), QPoint(240 / 15, 720 / 15));
}

// The same check runs for both kinds of job.
void AssetToolsPanelTest::gameToolJobsRunInTheToolsFolder_data() {
    QTest::addColumn<bool>("unpack");
    QTest::newRow("unpack") << true;
    QTest::newRow("pack") << false;
}

void AssetToolsPanelTest::gameToolJobsRunInTheToolsFolder() {
    QFETCH(bool, unpack);
    m_services->realProcesses = true;
    // The fixture program is copied to the very path where the game keeps its tool.
    const QString tool =
        installGameTool(unpack, QString::fromUtf8(unpack ? FIXTURE_UNPACKER : FIXTURE_PACKER));
    const QString toolFolder = QDir::toNativeSeparators(QFileInfo(tool).path());
    // The name of the running process is the tool's own file name on this platform.
    const QString processName = QFileInfo(tool).fileName();
    usePanelWithGameFolder();
    m_panel->openPanel();
    startJob(unpack);

    QCOMPARE(m_services->startedPrograms.size(), 1);
    // The game's tool starts from its own path, with its folder as the working folder.
    QCOMPARE(m_services->startedPrograms[0].program, tool);
    QCOMPARE(m_services->startedPrograms[0].workingFolder, toolFolder);
    auto* status = control<QLabel>(unpack ? "Label64" : "Label65");
    QTRY_COMPARE(status->text(), unpack ? u"拆包中.."_s : u"封包中.."_s);
    // Watched under the game's own name for its platform.
    QVERIFY(m_services->calls.contains(u"exitproc "_s + processName));
    // The fixture wrote its working folder with forward slashes, so the native folder is converted
    // before comparing.
    QTRY_COMPARE(testfiles::read(files::join(toolFolder, u"working-folder.txt"_s)),
                 QDir::fromNativeSeparators(toolFolder).toUtf8());
    const QJsonDocument arguments =
        QJsonDocument::fromJson(testfiles::read(files::join(toolFolder, u"arguments.json"_s)));
    // Only the last argument is checked, since it names the job's output.
    QCOMPARE(arguments.array().last().toString(), jobOutput(unpack));

    QVERIFY(testfiles::write(files::join(toolFolder, u"release"_s), ""));
    QTRY_COMPARE(status->text(), unpack ? u"拆包完成.."_s : u"封包完成.."_s);
    QTRY_VERIFY(!control<QTimer>(unpack ? "Timer4" : "Timer5")->isActive());
    // The game option stays enabled after the job ends.
    QVERIFY(enabled(unpack ? "Option9" : "Option10"));
    QVERIFY(m_services->messages.isEmpty());
    QCOMPARE(m_services->openedFolders.size(), 1);
}

// Each row names the job, the set holding the tool, the exit code the fixture returns, and the
// message expected.
void AssetToolsPanelTest::failedToolIsReported_data() {
    QTest::addColumn<bool>("unpack");
    QTest::addColumn<QString>("set");         // "game" or the program's set
    QTest::addColumn<QByteArray>("exitCode"); // empty: the tool cannot be started
    QTest::addColumn<QString>("message");
    const QString check = u"请检查文件和路径后再试。"_s;
    QTest::newRow("95 unpacker exits with 1")
        << true << u"95"_s << QByteArray("1") << u"拆包失败，拆包工具返回错误代码 1！"_s + check;
    QTest::newRow("game's unpacker exits with 1")
        << true << u"game"_s << QByteArray("1") << u"拆包失败，拆包工具返回错误代码 1！"_s + check;
    QTest::newRow("96 packer exits with 3")
        << false << u"96"_s << QByteArray("3") << u"封包失败，封包工具返回错误代码 3！"_s + check;
    QTest::newRow("game's packer exits with 1")
        << false << u"game"_s << QByteArray("1") << u"封包失败，封包工具返回错误代码 1！"_s + check;
    QTest::newRow("95 unpacker that cannot start")
        << true << u"95"_s << QByteArray() << u"拆包失败，拆包工具未能启动或异常退出！"_s + check;
    QTest::newRow("game's packer that cannot start")
        << false << u"game"_s << QByteArray()
        << u"封包失败，封包工具未能启动或异常退出！"_s + check;
}

// Failures show one message, a failed status and an unlocked frame.
void AssetToolsPanelTest::failedToolIsReported() {
    QFETCH(bool, unpack);
    QFETCH(QString, set);
    QFETCH(QByteArray, exitCode);
    QFETCH(QString, message);
    m_services->realProcesses = true;
    // A tool that cannot start is an empty file, which is no program.
    const QString fixture = exitCode.isEmpty()
                                ? QString()
                                : QString::fromUtf8(unpack ? FIXTURE_UNPACKER : FIXTURE_PACKER);
    QString folder;
    if (set == u"game"_s) {
        folder = QFileInfo(installGameTool(unpack, fixture)).path();
    } else {
        installTool(set, fixture, unpack ? u"asset_unpacker.exe"_s : u"asset_packer.exe"_s);
        folder = toolFolder(set);
    }
    // The exit code and the release file are written before the start, so the tool exits at once
    // with that code.
    if (!exitCode.isEmpty()) {
        QVERIFY(testfiles::write(files::join(folder, u"exit-code"_s), exitCode));
        QVERIFY(testfiles::write(files::join(folder, u"release"_s), ""));
    }
    // Every row uses a panel with the game folder, so the game's tool is found in the game rows.
    usePanelWithGameFolder();
    m_panel->openPanel();
    startJob(unpack);

    auto* status = control<QLabel>(unpack ? "Label64" : "Label65");
    QTRY_COMPARE(status->text(), unpack ? u"拆包失败.."_s : u"封包失败.."_s);
    QVERIFY(!control<QTimer>(unpack ? "Timer4" : "Timer5")->isActive());
    QCOMPARE(m_services->messageTexts(), QStringList{message});
    // Nothing worth opening came out, and the frame takes the next job.
    QVERIFY(m_services->openedFolders.isEmpty());
    QVERIFY(enabled(unpack ? "Command21" : "Command23"));
    QVERIFY(enabled(unpack ? "Command25" : "Command26"));
    // After a further 200 ms the failure is still reported only once, so a later timer tick added
    // no second message.
    QTest::qWait(200);
    QCOMPARE(m_services->messages.size(), 1);
}

// Both kinds of job are checked after the game folder changes underneath the panel.
void AssetToolsPanelTest::gameToolGoneWithTheFolderIsReported_data() {
    QTest::addColumn<bool>("unpack");
    QTest::newRow("unpack") << true;
    QTest::newRow("pack") << false;
}

// The game's option stays as detection left it; another game folder chosen
// while the panel is behind may hold no such tool.
void AssetToolsPanelTest::gameToolGoneWithTheFolderIsReported() {
    QFETCH(bool, unpack);
    installGameTool(unpack, QString());
    usePanelWithGameFolder();
    m_panel->openPanel();
    QVERIFY(control<QRadioButton>(unpack ? "Option9" : "Option10")->isChecked());
    // The folder switches to a 2014 layout after detection, without reopening the panel.
    QVERIFY(QDir().mkpath(path(u"beta/player"_s)));
    m_gameFolder = path(u"beta"_s);
    startJob(unpack);

    // The status is checked without waiting: the missing tool is caught at once at start.
    QCOMPARE(control<QLabel>(unpack ? "Label64" : "Label65")->text(),
             unpack ? u"拆包失败.."_s : u"封包失败.."_s);
    // Named where the 2014 folder would hold it, not "could not start".
    const QString where =
        path(u"beta/win32/"_s) + (unpack ? u"asset_unpacker.exe"_s : u"asset_packer.exe"_s);
    QCOMPARE(
        m_services->messageTexts(),
        QStringList{(unpack ? u"拆包失败，找不到拆包工具："_s : u"封包失败，找不到封包工具："_s) +
                    where + u"\r\n\r\n请重新打开本页，或选择其他版本后再试。"_s});
    // The job ends before any tool starts or folder is created.
    QVERIFY(m_services->startedPrograms.isEmpty());
    QVERIFY(m_services->calls.filter(u"MakeFolder"_s).isEmpty());
    // The pack save name keeps "MyMod" without an extension, so the tool check comes before the
    // name is changed.
    QCOMPARE(text("Text19"), unpack ? QString() : u"MyMod"_s);
    QVERIFY(!control<QTimer>(unpack ? "Timer4" : "Timer5")->isActive());
}

// The rows cover a switch to a 2014 folder, to a newer folder without tools, and to a newer folder
// with tools. Each happens either with the panel in front (reload) or picked up at the next
// opening.
void AssetToolsPanelTest::gameToolsAreWithdrawnWithTheFolder_data() {
    QTest::addColumn<bool>("withProgramSets"); // the 95 and 96 sets lie beside the program
    QTest::addColumn<bool>("reload");          // the folder changes with the panel in front
    QTest::addColumn<QString>("nextFolder");   // "beta", "bare today" or "today with tools"
    QTest::newRow("to a 2014 folder, in front, with the program's sets")
        << true << true << u"beta"_s;
    QTest::newRow("to a 2014 folder, opened later, with the program's sets")
        << true << false << u"beta"_s;
    QTest::newRow("to today's folder without tools, in front, no other set")
        << false << true << u"bare today"_s;
    QTest::newRow("to today's folder without tools, opened later, no other set")
        << false << false << u"bare today"_s;
    QTest::newRow("to today's folder with tools: kept") << false << true << u"today with tools"_s;
}

void AssetToolsPanelTest::gameToolsAreWithdrawnWithTheFolder() {
    QFETCH(bool, withProgramSets);
    QFETCH(bool, reload);
    QFETCH(QString, nextFolder);
    if (withProgramSets)
        for (const QString& set : {u"95"_s, u"96"_s})
            for (const QString& tool : {u"asset_unpacker.exe"_s, u"asset_packer.exe"_s})
                installTool(set, QString(), tool);
    installGameTool(true, QString());
    installGameTool(false, QString());
    usePanelWithGameFolder();
    m_panel->openPanel();
    QVERIFY(control<QRadioButton>("Option9")->isChecked());
    QVERIFY(control<QRadioButton>("Option10")->isChecked());

    // Only a newer folder that holds both tools keeps the game options.
    const bool kept = nextFolder == u"today with tools"_s;
    if (nextFolder == u"beta"_s) {
        QVERIFY(QDir().mkpath(path(u"beta/player"_s)));
        m_gameFolder = path(u"beta"_s);
    } else {
        const QString other = path(u"Other game"_s);
        QVERIFY(QDir().mkpath(files::join(other, u"storage"_s)));
        if (kept) {
            // The tool paths come from the new folder's layout, so detection finds them there.
            const game::Installation game = game::Installation::read(other);
            QVERIFY(testfiles::write(game.unpacker().path, ""));
            QVERIFY(testfiles::write(game.packer().path, ""));
        }
        m_gameFolder = other;
    }
    // Both ways must withdraw the game options the same way.
    if (reload)
        m_panel->reloadForNewGameFolder();
    else
        m_panel->openPanel();

    // Describes each frame: its game option, its 96 option, the controls that need a tool, and its
    // start button with the caption it has when a tool is found.
    const struct {
        const char* gameOption;
        const char* set96Option;
        QStringList frameControls;
        const char* button;
        QString buttonCaption;
    } frames[] = {
        {"Option9",
         "Option4",
         {u"Command21"_s, u"Command22"_s, u"Command25"_s},
         "Command25",
         u"一键拆包"_s},
        {"Option10",
         "Option8",
         {u"Command23"_s, u"Command24"_s, u"Command26"_s},
         "Command26",
         u"一键封包"_s},
    };
    for (const auto& frame : frames) {
        auto* gameOption = control<QRadioButton>(frame.gameOption);
        QCOMPARE(gameOption->text(), kept ? u"游戏自带"_s : u"游戏自带[!]"_s);
        QCOMPARE(gameOption->isEnabled(), kept);
        QCOMPARE(gameOption->isChecked(), kept);
        // The program's 96 set takes the place; with no set left the frame
        // waits for a tool again.
        const bool toolLeft = kept || withProgramSets;
        // The 96 option takes over only when the game tools are withdrawn and the program's sets
        // exist.
        QCOMPARE(control<QRadioButton>(frame.set96Option)->isChecked(), !kept && withProgramSets);
        for (const QString& name : frame.frameControls)
            QCOMPARE(control<QWidget>(name.toLatin1().constData())->isEnabled(), toolLeft);
        QCOMPARE(control<QPushButton>(frame.button)->text(),
                 toolLeft ? frame.buttonCaption : frame.buttonCaption + u"[!]"_s);
    }
    // Withdrawing game tools shows no message.
    QVERIFY(m_services->messages.isEmpty());
}

// The rows cover the game's tools and both program sets, for both kinds of job.
void AssetToolsPanelTest::vanishedToolIsNamed_data() {
    QTest::addColumn<bool>("unpack");
    QTest::addColumn<QString>("set"); // "game" or the program's set
    QTest::newRow("game's unpacker") << true << u"game"_s;
    QTest::newRow("game's packer") << false << u"game"_s;
    QTest::newRow("96 unpacker") << true << u"96"_s;
    QTest::newRow("95 packer") << false << u"95"_s;
}

// Found when the panel opened, removed before the start: the job says which
// file is missing and starts nothing.
void AssetToolsPanelTest::vanishedToolIsNamed() {
    QFETCH(bool, unpack);
    QFETCH(QString, set);
    // Both program sets use these file names.
    const QString name = unpack ? u"asset_unpacker.exe"_s : u"asset_packer.exe"_s;
    QString tool;
    if (set == u"game"_s) {
        tool = installGameTool(unpack, QString());
    } else {
        installTool(set, QString(), name);
        tool = toolFolder(set) + kSep + name;
    }
    usePanelWithGameFolder();
    m_panel->openPanel();
    // The tool disappears after detection has enabled and chosen its option.
    QVERIFY(QFile::remove(tool));
    startJob(unpack);

    // The status is set at once, with no timer needed.
    QCOMPARE(control<QLabel>(unpack ? "Label64" : "Label65")->text(),
             unpack ? u"拆包失败.."_s : u"封包失败.."_s);
    QCOMPARE(
        m_services->messageTexts(),
        QStringList{(unpack ? u"拆包失败，找不到拆包工具："_s : u"封包失败，找不到封包工具："_s) +
                    QDir::toNativeSeparators(tool) +
                    u"\r\n\r\n请重新打开本页，或选择其他版本后再试。"_s});
    QVERIFY(m_services->startedPrograms.isEmpty());
    QVERIFY(m_services->calls.filter(u"MakeFolder"_s).isEmpty());
    QVERIFY(!control<QTimer>(unpack ? "Timer4" : "Timer5")->isActive());
    // The start button stays enabled, so the job can be retried once the tool is back.
    QVERIFY(enabled(unpack ? "Command25" : "Command26"));
}

// QTEST_MAIN creates the application object and runs every private slot as a test, with init() and
// cleanup() around each one.
QTEST_MAIN(AssetToolsPanelTest)
#include "asset_tools_panel_test.moc"
