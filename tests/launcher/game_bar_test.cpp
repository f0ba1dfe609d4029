/*
 * Drives the launcher's GameBar through its buttons and compares what it asks of the desktop
 * services with expected call lists. Each test builds a Harness, which owns temporary program and
 * game folders, a SavedSettings on option.ini and a FakeDesktopServices whose recorded calls,
 * messages, questions and started programs are the observable result. A few Linux tests pass
 * SystemDesktopServices instead and read the started process back from /proc. Buttons are found by
 * object name (Command5 launch, Command6 open folder, Command7 chat tool, Command8 picker), and
 * picker and question answers are queued on the fake before the click that takes them.
 */
#include "config/saved_settings.h"
#include "fake_desktop_services.h"
#include "game/game_installation.h"
#include "gui_test_main.h"
#include "launcher/game_bar.h"
#include "pak_writer.h"
#include "platform/desktop/system_desktop_services.h"
#include "platform/files/paths.h"
#include "platform/processes/process_table.h"
#include "platform/text/codepage.h"
#include "test_files.h"
#include "ui/check_digit_box.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <memory>
#include <sys/resource.h>

using namespace Qt::StringLiterals;

namespace {

// Expected texts of the chat tool's two one-time reminders, compared whole against messageTexts();
// the \r\n pairs are part of the text the bar shows.
const QString kFontReminder =
    u"检测到您的游戏可能未安装中文字体\r\n\r\n如游戏中出现方框，请下载中文字体"
    u"\r\n\r\n（提示：本消息仅提醒一次！）"_s;
const QString kSecurityReminder = u"中文输入工具可能会被误报，请允许运行和添加信任！\r\n\r\n"
                                  u"（提示：本消息仅提醒一次！）"_s;
// Shown when the chat tool's process is already found, after both reminders
// (remindersComeBeforeTheRunningTest).
const QString kToolRunning = u"工具已经开启，请勿重复启动！"_s;
// Head and tail of the launch check's question; launchCheckOfTodaysMods puts the findings, one per
// \r\n-separated line, between them.
const QString kCheckFoundProblems = u"启动前检查发现以下问题：\r\n\r\n"_s;
const QString kStartAnyway = u"\r\n\r\n是否仍然启动游戏？"_s;

// A copy of the fixture program under the given name, made executable.
bool placeFixtureProgram(const QString& path) {
    // QFile::copy does not create missing folders, so the target's parent is made first.
    QDir().mkpath(QFileInfo(path).path());
    // QFile::copy also refuses to overwrite an existing file, so callers remove a file already at
    // the path (remindersComeBeforeTheRunningTest). The permissions are set to owner read, write
    // and execute so the copy can be started as a program.
    return QFile::copy(QString::fromUtf8(FIXTURE_GAME_PATH), path) &&
           QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// A started process that is killed when the test ends.
class RunningProgram {
public:
    // startDetached writes the process id into m_id only when the start succeeds; on failure m_id
    // keeps its 0 and the destructor sends nothing.
    explicit RunningProgram(const QString& path) {
        QProcess::startDetached(path, {}, QString(), &m_id);
    }
    // Adopts a process found some other way, such as the game the bar started, so it too is killed
    // at the end of the test.
    explicit RunningProgram(qint64 id)
        : m_id(id) {}
    ~RunningProgram() {
        // Only positive ids are signalled: kill with 0 would reach the whole process group and a
        // negative id a group as well.
        if (m_id > 0)
            ::kill(pid_t(m_id), SIGKILL);
    }
    qint64 id() const { return m_id; }

private:
    qint64 m_id = 0;
};

// The bar in a window of its own, on a program folder with the chat tool and
// a game folder whose path holds a blank.
class Harness {
public:
    // settings is built from programFolder's path, which works only because programFolder is
    // declared before settings; fake, folder and window are likewise declared ahead of bar, which
    // is parented to window and deleted with it.
    explicit Harness(DesktopServices* services = nullptr)
        : settings(files::join(programFolder.path(), u"option.ini"_s)) {
        // An empty file at the chat tool's path, written before the bar exists, so that
        // enableChatToolWhenPresent below can find it.
        writeFile(files::join(programFolder.path(), u"Lanternchat.exe"_s));
        gameFolder = files::join(gameRoot.path(), u"Star bound"_s);
        QDir().mkpath(gameFolder);
        // With no services given the recording fake serves all three roles; a real
        // SystemDesktopServices takes them all instead when passed.
        DesktopServices& desktop = services ? *services : fake;
        bar = new GameBar(desktop, desktop, desktop, settings,
                          places::ProgramPlaces::beside(programFolder.path()), u"127.0.0.1"_s,
                          folder, &window);
        bar->enableChatToolWhenPresent();
    }

    // findChild returns null when no child has that name, so a wrong button name makes click()
    // crash rather than fail.
    template <typename T = QPushButton> T* child(const QString& name) {
        return bar->findChild<T*>(name);
    }
    // Sets the folder directly, with no picker and no question, unlike clicking Command8.
    void chooseGameFolder() { bar->setGameFolder(gameFolder); }
    void click(const QString& button) { QTest::mouseClick(child(button), Qt::LeftButton); }
    // Missing keys come back as the literal "<absent>", which tests compare against to show a flag
    // was never written.
    QString setting(const QString& key) const { return settings.ReadSetting(key, u"<absent>"_s); }
    static void writeFile(const QString& path, const QByteArray& content = {}) {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        // A failing QVERIFY here returns from writeFile only; the test is marked failed but the
        // caller carries on.
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    // The Linux game's files, its boot file as the game ships it.
    static void writeLinuxGame(const QString& linux) {
        writeFile(files::join(linux, u"run-client.sh"_s));
        writeFile(files::join(linux, u"starbound"_s));
        // The boot file's asset and storage folders are relative to the linux folder, so
        // "../mods/" names the mods folder beside it under the game root.
        writeFile(files::join(linux, u"sbinit.config"_s),
                  R"({ "assetDirectories" : [ "../assets/", "../mods/" ],
                       "storageDirectory" : "../storage/" })");
    }
    QString chatToolPath() const { return files::join(programFolder.path(), u"Lanternchat.exe"_s); }
    // The calls of a launch but its looks into the process table, which every
    // launch that gets as far makes first (launchIsRefusedWhileTheGameRuns).
    QStringList launchCalls() const {
        // Every call is recorded as "name argument" text; dropping the "exitproc " entries keeps
        // expected lists the same whether or not realProcesses made the bar consult the process
        // table.
        QStringList calls = fake.calls;
        calls.removeIf([](const QString& call) { return call.startsWith(u"exitproc "_s); });
        return calls;
    }

    // Both temporary folders are removed when the harness is destroyed, so each test row starts on
    // empty folders.
    QTemporaryDir programFolder;
    QTemporaryDir gameRoot;
    QString gameFolder;
    // Records every call as text in calls, plus messages, questions, opened folders and started
    // programs; nextFolders and questionAnswers are taken one per picker or question.
    FakeDesktopServices fake;
    SavedSettings settings;
    // The object whose changed signal announces a taken game folder;
    // folderWithoutTheGameIsTakenOnlyWhenConfirmed spies on it.
    game::GameFolder folder;
    QWidget window;
    GameBar* bar = nullptr;
};

} // namespace

// QtTest runs each private slot as a test; a slot ending in _data supplies the rows that QFETCH
// reads in the slot of the same name, which then runs once per row.
class GameBarTest : public QObject {
    Q_OBJECT

private slots:
    void pickerAnswerIsTakenUnchanged_data();
    void pickerAnswerIsTakenUnchanged();
    void folderWithoutTheGameIsTakenOnlyWhenConfirmed_data();
    void folderWithoutTheGameIsTakenOnlyWhenConfirmed();
    void gamePathOutsideCodePage936SurvivesARestart();
    void placeholderAnswersAndTouchesNothing_data();
    void placeholderAnswersAndTouchesNothing();
    void openFolderAddsTheSeparator();
    void launchStartsTheChosenExecutable_data();
    void launchStartsTheChosenExecutable();
    void realLaunchLowersThePriority();
    void launchIsRefusedWhileTheGameRuns_data();
    void launchIsRefusedWhileTheGameRuns();
    void gameThatCannotStartIsReported_data();
    void gameThatCannotStartIsReported();
    void scriptWithoutItsRunBitIsReported();

    void firstClickRemindsTwiceThenStartsTheTool();
    void aChatToolThatDoesNotStartSaysWhy();
    void anyFontFileSilencesTheFontReminder();
    void reminderFlagsAreReadOnEveryClick_data();
    void reminderFlagsAreReadOnEveryClick();
    void remindersComeBeforeTheRunningTest();

    void launchStartsTodaysGameInItsFolder_data();
    void launchStartsTodaysGameInItsFolder();
    void realLaunchOfTodaysGame();
    void windowsGameOnlyIsSaidInAMessage_data();
    void windowsGameOnlyIsSaidInAMessage();
    void pickerStartsAtTheDefaultInstallFolder();
    void fontIsLookedForInTheBootFilesModFolder();
    void fontReminderOfTodaysGame_data();
    void fontReminderOfTodaysGame();

    void openGlOptionFollowsTheLayout_data();
    void openGlOptionFollowsTheLayout();

    void launchCheckOfTodaysMods_data();
    void launchCheckOfTodaysMods();
};

void GameBarTest::pickerAnswerIsTakenUnchanged_data() {
    QTest::addColumn<std::optional<QString>>("answer");
    QTest::addColumn<QString>("shown");
    // An empty optional is a cancelled picker, which leaves the placeholder text in the box and
    // asks nothing.
    QTest::newRow("cancel") << std::optional<QString>() << game::kFolderPlaceholder;
    QTest::newRow("blanks") << std::optional<QString>(u"C:\\Program Files (x86)\\Star bound"_s)
                            << u"C:\\Program Files (x86)\\Star bound"_s;
    QTest::newRow("drive root") << std::optional<QString>(u"D:\\"_s) << u"D:\\"_s;
}

// The folders here do not exist: they show no game, and the user takes them
// anyway.
void GameBarTest::pickerAnswerIsTakenUnchanged() {
    QFETCH(std::optional<QString>, answer);
    QFETCH(QString, shown);
    Harness harness;
    // The harness constructor may already have made calls; clearing them leaves exactly the
    // click's calls to compare.
    harness.fake.calls.clear();
    harness.fake.nextFolders.push_back(answer);
    // questionDefault answers yes to any question that has no queued answer, so a picked folder is
    // taken even though it shows no game.
    harness.fake.questionDefault = true;
    harness.click(u"Command8"_s);
    QStringList calls{u"PickFolder 请选择星界边境游戏安装文件夹："_s};
    // Only a picked folder is checked for the game; a cancel goes no further than PickFolder.
    if (answer)
        calls << u"AskYesNo 所选文件夹中没有找到星界边境，仍然使用吗？"_s;
    QCOMPARE(harness.fake.calls, calls);
    QCOMPARE(harness.child<QLineEdit>(u"Text1"_s)->text(), shown);
}

void GameBarTest::folderWithoutTheGameIsTakenOnlyWhenConfirmed_data() {
    QTest::addColumn<QStringList>("files"); // what the picked folder holds
    QTest::addColumn<QString>("picked");    // below the folder
    QTest::addColumn<bool>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("taken");
    const QStringList nothing{u"readme.txt"_s};
    // Columns are files to create, an optional subfolder to pick, the answer to the question,
    // whether the question is asked, and whether the folder is taken. A folder with only
    // readme.txt is asked about and taken only on yes.
    QTest::newRow("nothing, no") << nothing << QString() << false << true << false;
    QTest::newRow("nothing, yes") << nothing << QString() << true << true << true;
    // An assets folder alone does not count as a game, so it is asked about like an empty one.
    QTest::newRow("only assets") << QStringList{u"assets/packed.pak"_s} << QString() << false
                                 << true << false;
    QTest::newRow("today's windows game")
        << QStringList{u"win64/starbound.exe"_s} << QString() << false << false << true;
    QTest::newRow("today's linux game")
        << QStringList{u"linux/run-client.sh"_s} << QString() << false << false << true;
    // Picking the linux folder itself, which holds only the boot file, is taken without asking.
    QTest::newRow("its platform folder")
        << QStringList{u"linux/sbinit.config"_s} << u"linux"_s << false << false << true;
    // Both the 2014 program and the 2014 saves folder are enough to count as a game.
    QTest::newRow("2014 game") << QStringList{u"win32/starbound_opengl.exe"_s} << QString() << false
                               << false << true;
    QTest::newRow("2014 saves") << QStringList{u"player/hero.player"_s} << QString() << false
                                << false << true;
}

// The panels make mods, modsbak and Backup in the folder the bar announces:
// one that shows no game is announced only when the user confirms it.
void GameBarTest::folderWithoutTheGameIsTakenOnlyWhenConfirmed() {
    QFETCH(QStringList, files);
    QFETCH(QString, picked);
    QFETCH(bool, answer);
    QFETCH(bool, asked);
    QFETCH(bool, taken);
    Harness harness;
    for (const QString& file : files)
        Harness::writeFile(files::join(harness.gameFolder, file));
    const QString folder =
        picked.isEmpty() ? harness.gameFolder : files::join(harness.gameFolder, picked);
    // QSignalSpy counts each changed emission, so a refused folder must leave it at 0 and a taken
    // one at exactly 1.
    QSignalSpy announced(&harness.folder, &game::GameFolder::changed);
    harness.fake.nextFolders.push_back(folder);
    // Queued answer for the one question the bar may ask; an unasked row leaves it unused.
    harness.fake.questionAnswers.push_back(answer);
    harness.click(u"Command8"_s);

    QCOMPARE(harness.fake.questions,
             asked ? QStringList{u"所选文件夹中没有找到星界边境，仍然使用吗？"_s} : QStringList());
    QCOMPARE(harness.bar->gameFolder(), taken ? folder : game::kFolderPlaceholder);
    QCOMPARE(announced.count(), taken ? 1 : 0);
    // Taken or not, picking a folder must create none of these; only the panels do, after the
    // announcement.
    for (const QString& made : {u"mods"_s, u"modsbak"_s, u"Backup"_s})
        QVERIFY(!QFileInfo::exists(files::join(harness.gameFolder, made)));
}

// A folder that code page 936 cannot write came back with "?" in it.
void GameBarTest::gamePathOutsideCodePage936SurvivesARestart() {
    // Mixes Latin letters with diacritics and Korean, which code page 936 cannot encode, so a
    // round trip through it loses them.
    const QString folder = u"C:\\Users\\Jörg\\Spiele ö ñ 한국어\\Starbound"_s;
    Harness harness;
    harness.bar->setGameFolder(folder);
    // Saving through controlSettings() writes every control's keys the way the program does on
    // exit.
    for (const config::ControlSetting& setting : harness.bar->controlSettings())
        setting.save(harness.settings);

    // A fresh SavedSettings on the same file reads back only what was written to disk, not what
    // the first object kept in memory.
    SavedSettings reread(harness.settings.path());
    game::GameFolder restartedFolder;
    // The second bar on the same window takes the place of a restarted program; its own GameFolder
    // keeps the first bar's announcement out of it.
    GameBar restarted(harness.fake, harness.fake, harness.fake, reread,
                      places::ProgramPlaces::beside(harness.programFolder.path()), u"127.0.0.1"_s,
                      restartedFolder, &harness.window);
    for (const config::ControlSetting& setting : restarted.controlSettings())
        setting.load(reread);
    QCOMPARE(restarted.gameFolder(), folder);
    // GamePath itself stays what code page 936 can hold, for other readers.
    QCOMPARE(harness.setting(u"GamePath"_s), codepage::fromCp936(codepage::toCp936(folder)));
    QVERIFY(harness.setting(u"GamePath"_s) != folder);
}

void GameBarTest::placeholderAnswersAndTouchesNothing_data() {
    QTest::addColumn<QString>("button");
    // Each button needs a chosen folder; with the placeholder still in the box it must only show a
    // message.
    QTest::newRow("open folder") << u"Command6"_s;
    QTest::newRow("launch") << u"Command5"_s;
    QTest::newRow("chat tool") << u"Command7"_s;
}

void GameBarTest::placeholderAnswersAndTouchesNothing() {
    QFETCH(QString, button);
    Harness harness;
    // The window is shown and exposed so that a minimize, which launch tests expect, would take
    // effect and be seen.
    harness.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&harness.window));
    harness.fake.calls.clear();
    harness.click(button);
    QCOMPARE(harness.fake.calls, QStringList{u"ShowMessage 请选择游戏路径！"_s});
    QVERIFY(!harness.window.isMinimized());
    // No settings file is written, so nothing at all was saved by the refused click.
    QVERIFY(!QFile::exists(harness.settings.path()));
}

void GameBarTest::openFolderAddsTheSeparator() {
    Harness harness;
    harness.chooseGameFolder();
    harness.click(u"Command6"_s);
    // QDir::separator() is the native one, so on Linux the folder is opened as ".../Star bound/".
    QCOMPARE(harness.fake.openedFolders, QStringList{harness.gameFolder + QDir::separator()});
    QVERIFY(harness.fake.messages.isEmpty());
}

void GameBarTest::launchStartsTheChosenExecutable_data() {
    // The check boxes are set through check digits: "0" clear, "1" ticked, "2" greyed. Only "0"
    // turns OpenGL off or leaves the priority alone; a greyed box acts as a ticked one.
    QTest::addColumn<QString>("openGl");
    QTest::addColumn<QString>("lowerPriority");
    QTest::addColumn<QString>("executable");
    QTest::addColumn<bool>("lowered");
    QTest::newRow("OpenGL ticked") << u"1"_s << u"0"_s << u"starbound_opengl.exe"_s << false;
    QTest::newRow("OpenGL greyed, priority greyed")
        << u"2"_s << u"2"_s << u"starbound_opengl.exe"_s << true;
    QTest::newRow("OpenGL off, priority ticked") << u"0"_s << u"1"_s << u"starbound.exe"_s << true;
}

void GameBarTest::launchStartsTheChosenExecutable() {
    QFETCH(QString, openGl);
    QFETCH(QString, lowerPriority);
    QFETCH(QString, executable);
    QFETCH(bool, lowered);
    Harness harness;
    harness.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&harness.window));
    // The 2014 layout: the program lies under win32 below the game folder.
    const QString program = files::join(files::join(harness.gameFolder, u"win32"_s), executable);
    Harness::writeFile(program);
    harness.chooseGameFolder();
    checkdigit::apply(harness.bar->openGlBox(), openGl);
    checkdigit::apply(harness.bar->lowerPriorityBox(), lowerPriority);
    harness.fake.calls.clear();
    harness.click(u"Command5"_s);

    QStringList expected = {u"RunProgram "_s + program};
    if (lowered)
        expected << u"LowerPriority "_s + executable + u"|0"_s;
    QCOMPARE(harness.launchCalls(), expected);
    // startedPrograms keeps the program, arguments, working folder and window style of each start
    // in order.
    QCOMPARE(harness.fake.startedPrograms[0].program, program);
    QVERIFY(harness.fake.startedPrograms[0].arguments.isEmpty());
    QCOMPARE(harness.fake.startedPrograms[0].style, WindowStyle::Normal);
    // QTRY_VERIFY polls until the window is minimized or its timeout passes, since minimizing need
    // not take effect at once.
    QTRY_VERIFY(harness.window.isMinimized());
}

void GameBarTest::realLaunchLowersThePriority() {
#ifndef Q_OS_LINUX
    QSKIP("Priorities are read back through the Linux process table");
#else
    // Real services: the game is actually started and its priority actually lowered.
    SystemDesktopServices services;
    Harness harness(&services);
    const QString game =
        files::join(files::join(harness.gameFolder, u"win32"_s), u"starbound_opengl.exe"_s);
    QVERIFY(placeFixtureProgram(game));
    harness.chooseGameFolder();
    harness.bar->lowerPriorityBox()->setChecked(true);
    harness.click(u"Command5"_s);

    // The game started from the chosen folder, known by its executable's path.
    const auto startedGame = [&]() -> qint64 {
        // Processes are matched by the target of their /proc exe link, so another program of the
        // same name on the system is never taken for the game.
        for (long long id : processes::idsNamed("starbound_opengl.exe"))
            if (QFile::symLinkTarget(u"/proc/%1/exe"_s.arg(id)) == game)
                return id;
        return 0;
    };
    QTRY_VERIFY(startedGame() > 0);
    // Adopted so the started game is killed when the test ends, pass or fail.
    const RunningProgram started(startedGame());
    // getpriority can return -1 as a valid nice value, so errno is cleared before the call, as
    // POSIX asks for telling that apart from an error.
    errno = 0;
    // A lowered priority shows as nice value 10.
    QCOMPARE(::getpriority(PRIO_PROCESS, id_t(started.id())), 10);
#endif
}

void GameBarTest::launchIsRefusedWhileTheGameRuns_data() {
    // today picks the layout of the chosen folder; running is the process name started elsewhere,
    // which must block the launch in both layouts.
    QTest::addColumn<bool>("today");
    QTest::addColumn<QString>("running");
    QTest::newRow("2014 game") << false << u"starbound.exe"_s;
    QTest::newRow("2014 OpenGL game") << false << u"starbound_opengl.exe"_s;
    QTest::newRow("2014 server") << false << u"starbound_server.exe"_s;
    QTest::newRow("today's game") << true << u"starbound"_s;
    QTest::newRow("today's server") << true << u"starbound_server"_s;
    QTest::newRow("today's game under Wine") << true << u"starbound.exe"_s;
}

// A game started elsewhere (from Steam) already writes the saves: neither the
// backup before the launch nor a second game may start, whatever else the
// launch would ask.
void GameBarTest::launchIsRefusedWhileTheGameRuns() {
#ifndef Q_OS_LINUX
    QSKIP("Processes named like the Linux game");
#else
    QFETCH(bool, today);
    QFETCH(QString, running);
    QTemporaryDir elsewhere;
    const QString other = elsewhere.filePath(running);
    QVERIFY(placeFixtureProgram(other));
    // The fixture copied under the watched name runs until killed, so the process table shows a
    // game running.
    const RunningProgram game(other);
    QVERIFY(game.id() > 0);
    // Waits until the process table reports the name, since a detached start does not wait for the
    // program to come up.
    QTRY_VERIFY(processes::isRunning(running.toStdString()));

    Harness harness;
    harness.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&harness.window));
    if (today)
        Harness::writeLinuxGame(files::join(harness.gameFolder, u"linux"_s));
    else
        Harness::writeFile(files::join(harness.gameFolder, u"win32/starbound_opengl.exe"_s));
    harness.chooseGameFolder();
    // With realProcesses the fake answers process lookups from the real table, each lookup
    // recorded as "exitproc <name>".
    harness.fake.realProcesses = true;
    int backups = 0;
    // Counts each backup and always lets the launch go on, since ++backups is positive from the
    // first call.
    harness.bar->setBeforeLaunch([&](const game::Installation&) { return ++backups > 0; });
    harness.fake.calls.clear();
    harness.click(u"Command5"_s);

    QCOMPARE(harness.launchCalls(),
             QStringList{u"ShowMessage 检测到游戏可能正在运行，请关闭后再试！"_s});
    // Shows the refusal came from a lookup of the very name that is running.
    QVERIFY(harness.fake.calls.contains(u"exitproc "_s + running));
    QCOMPARE(backups, 0);
    QVERIFY(harness.fake.startedPrograms.isEmpty());
    // Gives a minimize time to happen before checking that none did, as a refused launch must
    // leave the window in view.
    QTest::qWait(50);
    QVERIFY(!harness.window.isMinimized());

    // Once it has ended, the same click starts the game after its backup.
    ::kill(pid_t(game.id()), SIGKILL);
    // The same process lookup must report the name gone before the second click, or the launch
    // would be refused again.
    QTRY_VERIFY(!processes::isRunning(running.toStdString()));
    harness.fake.realProcesses = false; // the stand-in game is no program
    harness.click(u"Command5"_s);
    // Exactly one backup and one start: the refused click made neither.
    QCOMPARE(backups, 1);
    QCOMPARE(harness.fake.startedPrograms.size(), 1);
#endif
}

// Where today's game would lie on this system, below the game root.
QString todaysGameProgram() {
    // Where the bar should look for the current layout's game on the host; MacOS leaves the switch
    // and reaches the return after it, which serves any other value too.
    switch (game::hostPlatform()) {
    case game::Platform::Windows:
        return u"win64/starbound.exe"_s;
    case game::Platform::Linux:
        return u"linux/run-client.sh"_s;
    case game::Platform::MacOS:
        break;
    }
    return u"osx/Starbound.app/Contents/MacOS/starbound"_s;
}

void GameBarTest::gameThatCannotStartIsReported_data() {
    // files entries ending in "/" become folders, others empty files. program is the path the
    // message must name and reason the text after it.
    QTest::addColumn<QStringList>("files"); // made below the game folder; a "/" ends a folder
    QTest::addColumn<bool>("startRefused"); // the system refuses the start
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("reason");
    const QString missing =
        u"找不到游戏程序。请确认游戏路径是否正确，或在Steam中验证游戏文件的完整性。"_s;
    // A 2014 folder holding only the non-OpenGL program while OpenGL is ticked at 652, so the
    // OpenGL program is the one reported missing.
    QTest::newRow("2014 game missing") << QStringList{u"player/"_s, u"win32/starbound.exe"_s}
                                       << false << u"win32/starbound_opengl.exe"_s << missing;
    // storage marks the current layout; boot files alone are not the game program.
    QTest::newRow("today's game missing")
        << QStringList{u"storage/"_s, u"win64/sbinit.config"_s, u"linux/sbinit.config"_s} << false
        << todaysGameProgram() << missing;
    // The program is present, but the fake fails the RunProgram call, and the reason must carry
    // the text it fails with.
    QTest::newRow("2014 game refused by the system")
        << QStringList{u"win32/starbound_opengl.exe"_s} << true << u"win32/starbound_opengl.exe"_s
        << u"系统给出的原因：execv: Permission denied"_s;
    QTest::newRow("today's game refused by the system")
        << QStringList{u"storage/"_s, todaysGameProgram()} << true << todaysGameProgram()
        << u"系统给出的原因：execv: Permission denied"_s;
}

// The window stays in view with the reason, and nothing else happens: no
// priority is lowered, no check asked, no backup made.
void GameBarTest::gameThatCannotStartIsReported() {
    QFETCH(QStringList, files);
    QFETCH(bool, startRefused);
    QFETCH(QString, program);
    QFETCH(QString, reason);
    Harness harness;
    harness.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&harness.window));
    for (const QString& file : files) {
        // QDir::filePath keeps the trailing "/", which is what tells a folder row from a file row
        // here.
        const QString path = QDir(harness.gameFolder).filePath(file);
        if (file.endsWith(u'/'))
            QVERIFY(QDir().mkpath(path));
        else
            Harness::writeFile(path);
    }
    if (startRefused)
        harness.fake.failing << u"RunProgram"_s;
    harness.chooseGameFolder();
    harness.bar->openGlBox()->setChecked(true);
    harness.bar->lowerPriorityBox()->setChecked(true);
    int backups = 0;
    harness.bar->setBeforeLaunch([&](const game::Installation&) { return ++backups > 0; });
    harness.fake.calls.clear();
    harness.click(u"Command5"_s);

    // The message shows the path with native separators, as the user sees it.
    const QString path = QDir::toNativeSeparators(QDir(harness.gameFolder).filePath(program));
    const QString message = u"无法启动游戏："_s + path + u"\r\n\r\n"_s + reason;
    QStringList expected{u"ShowMessage "_s + message};
    // A refused start was still attempted, so RunProgram comes before the message; a missing
    // program stops before any start.
    if (startRefused)
        expected.prepend(u"RunProgram "_s + path);
    QCOMPARE(harness.launchCalls(), expected);
    // The backup runs before the start is tried: one backup when the system refuses, none when the
    // program is missing.
    QCOMPARE(backups, startRefused ? 1 : 0);
    QTest::qWait(50);
    QVERIFY(!harness.window.isMinimized());
}

void GameBarTest::scriptWithoutItsRunBitIsReported() {
#ifndef Q_OS_LINUX
    QSKIP("The start script is the Linux game's");
#else
    Harness harness;
    harness.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&harness.window));
    const QString linux = files::join(harness.gameFolder, u"linux"_s);
    // The real game program is there and executable; only the script lacks its run bit.
    QVERIFY(placeFixtureProgram(files::join(linux, u"starbound"_s)));
    const QString script = files::join(linux, u"run-client.sh"_s);
    QFile scriptFile(script);
    QVERIFY(scriptFile.open(QIODevice::WriteOnly));
    scriptFile.write("#!/bin/sh\n./starbound \"$@\"\n");
    scriptFile.close();
    // As an unpacked archive without its permissions leaves it.
    QVERIFY(QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner));
    // The start goes through the real system here, so the failure is the system's own and not a
    // scripted one.
    harness.fake.realProcesses = true;
    harness.chooseGameFolder();
    harness.bar->lowerPriorityBox()->setChecked(true);
    harness.fake.calls.clear();
    harness.click(u"Command5"_s);

    // Two calls only: the start and its message. The ticked priority box brings no LowerPriority
    // call when the start fails.
    QCOMPARE(harness.launchCalls().size(), 2);
    QCOMPARE(harness.launchCalls()[0], u"RunProgram "_s + script);
    const QString shown = u"ShowMessage 无法启动游戏："_s + script + u"\r\n\r\n系统给出的原因："_s;
    QVERIFY2(harness.launchCalls()[1].startsWith(shown), qPrintable(harness.launchCalls()[1]));
    // strerror gives the system's text for EACCES in the local encoding, hence fromLocal8Bit.
    QVERIFY2(harness.launchCalls()[1].contains(QString::fromLocal8Bit(std::strerror(EACCES))),
             qPrintable(harness.launchCalls()[1]));
    QTest::qWait(50);
    QVERIFY(!harness.window.isMinimized());
#endif
}

void GameBarTest::aChatToolThatDoesNotStartSaysWhy() {
    Harness harness;
    harness.chooseGameFolder();
    // Every RunProgram fails, the chat tool's start included.
    harness.fake.failing.insert(u"RunProgram"_s);
    harness.click(u"Command7"_s);
    // Three messages: the two one-time reminders first, then the failure.
    QCOMPARE(harness.fake.messageTexts().size(), 3);
    QCOMPARE(harness.fake.messageTexts().last(),
             u"无法启动中文输入工具："_s + QDir::toNativeSeparators(harness.chatToolPath()) +
                 u"\r\n\r\n系统给出的原因："_s + harness.fake.startFailure);
}

void GameBarTest::firstClickRemindsTwiceThenStartsTheTool() {
    Harness harness;
    harness.chooseGameFolder();
    QVERIFY(harness.child(u"Command7"_s)->isEnabled());
    harness.click(u"Command7"_s);
    QCOMPARE(harness.fake.messageTexts(), (QStringList{kFontReminder, kSecurityReminder}));
    // Both flags are written as "1" once their reminder has been shown.
    QCOMPARE(harness.setting(u"TTF"_s), u"1"_s);
    QCOMPARE(harness.setting(u"NMR"_s), u"1"_s);
    QCOMPARE(harness.fake.startedPrograms.size(), 1);
    QCOMPARE(harness.fake.startedPrograms[0].program, harness.chatToolPath());
    QVERIFY(harness.fake.startedPrograms[0].arguments.isEmpty());

    harness.click(u"Command7"_s);
    // The second click adds no message but starts the tool again.
    QCOMPARE(harness.fake.messages.size(), 2);
    QCOMPARE(harness.fake.startedPrograms.size(), 2);

    // Once per settings file: a new file brings both back.
    QVERIFY(QFile::remove(harness.settings.path()));
    harness.click(u"Command7"_s);
    // mid(2) skips the two reminders from the first click, since messageTexts() keeps all messages
    // so far.
    QCOMPARE(harness.fake.messageTexts().mid(2), (QStringList{kFontReminder, kSecurityReminder}));
}

void GameBarTest::anyFontFileSilencesTheFontReminder() {
    // A harness used only to learn the font paths for its game folder; each path is made relative
    // and recreated under a fresh harness's folder.
    Harness probe;
    for (const QString& fontPath : game::chineseFontPaths(probe.gameFolder)) {
        Harness harness;
        harness.chooseGameFolder();
        const QString relative = QDir(probe.gameFolder).relativeFilePath(fontPath);
        Harness::writeFile(QDir(harness.gameFolder).filePath(relative));
        harness.click(u"Command7"_s);
        QCOMPARE(harness.fake.messageTexts(), QStringList{kSecurityReminder});
        // With a font present the font reminder is skipped and its flag is not written either.
        QCOMPARE(harness.setting(u"TTF"_s), u"<absent>"_s);
    }
}

void GameBarTest::reminderFlagsAreReadOnEveryClick_data() {
    QTest::addColumn<QString>("ttf");
    QTest::addColumn<QString>("nmr");
    QTest::addColumn<QStringList>("reminders");
    // Rows set TTF and NMR before the click; any value that does not read as a nonzero number
    // counts as not yet shown, so "" and "abc" bring their reminder back while "1" and "2"
    // suppress it.
    QTest::newRow("empty counts as 0") << QString() << u"1"_s << QStringList{kFontReminder};
    QTest::newRow("abc counts as 0") << u"abc"_s << u"1"_s << QStringList{kFontReminder};
    QTest::newRow("NMR abc") << u"1"_s << u"abc"_s << QStringList{kSecurityReminder};
    QTest::newRow("both shown") << u"1"_s << u"2"_s << QStringList();
}

void GameBarTest::reminderFlagsAreReadOnEveryClick() {
    QFETCH(QString, ttf);
    QFETCH(QString, nmr);
    QFETCH(QStringList, reminders);
    Harness harness;
    harness.chooseGameFolder();
    // Written after the bar exists: nothing is read ahead of the click.
    harness.settings.WriteSetting(u"TTF"_s, ttf);
    harness.settings.WriteSetting(u"NMR"_s, nmr);
    harness.click(u"Command7"_s);
    QCOMPARE(harness.fake.messageTexts(), reminders);
}

void GameBarTest::remindersComeBeforeTheRunningTest() {
    Harness harness;
    harness.chooseGameFolder();
    QVERIFY(QFile::remove(harness.chatToolPath()));
    // QFile::copy will not replace the empty chat tool file, so it is removed first and the
    // runnable fixture put in its place.
    QVERIFY(placeFixtureProgram(harness.chatToolPath()));
    const RunningProgram running(harness.chatToolPath());
    QVERIFY(running.id() > 0);
    QTRY_VERIFY(processes::isRunning("Lanternchat.exe"));
    // The running check must see the real process started above.
    harness.fake.realProcesses = true;

    harness.click(u"Command7"_s);
    // The reminders still come first, and only then the refusal; nothing is started.
    QCOMPARE(harness.fake.messageTexts(),
             (QStringList{kFontReminder, kSecurityReminder, kToolRunning}));
    QVERIFY(harness.fake.startedPrograms.isEmpty());
}

void GameBarTest::launchStartsTodaysGameInItsFolder_data() {
    QTest::addColumn<QString>("openGl");
    QTest::addColumn<QString>("lowerPriority");
    // Rows mix ticked, clear and greyed on both boxes; only "0" on the priority box leaves
    // LowerPriority out.
    QTest::newRow("OpenGL ticked, priority ticked") << u"1"_s << u"1"_s;
    QTest::newRow("OpenGL off, priority greyed") << u"0"_s << u"2"_s;
    QTest::newRow("OpenGL greyed, priority off") << u"2"_s << u"0"_s;
}

void GameBarTest::launchStartsTodaysGameInItsFolder() {
    if (game::hostPlatform() != game::Platform::Linux)
        QSKIP("The start script is the Linux game's");
    QFETCH(QString, openGl);
    QFETCH(QString, lowerPriority);
    Harness harness;
    harness.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&harness.window));
    const QString linux = files::join(harness.gameFolder, u"linux"_s);
    Harness::writeLinuxGame(linux);
    // The platform folder picked: the game root is taken above it.
    harness.bar->setGameFolder(linux);
    checkdigit::apply(harness.bar->openGlBox(), openGl);
    checkdigit::apply(harness.bar->lowerPriorityBox(), lowerPriority);
    harness.fake.calls.clear();
    harness.click(u"Command5"_s);

    const QString script = files::join(linux, u"run-client.sh"_s);
    QStringList expected = {u"RunProgram "_s + script};
    if (lowerPriority != u"0"_s)
        expected << u"LowerPriority starbound|0"_s;
    QCOMPARE(harness.launchCalls(), expected);
    // The script is started from the linux folder so its relative paths resolve there.
    QCOMPARE(harness.fake.startedPrograms[0].workingFolder, linux);
    QVERIFY(harness.fake.startedPrograms[0].arguments.isEmpty());
    QTRY_VERIFY(harness.window.isMinimized());
    // The box keeps what was picked, and the setting of the option is kept.
    QCOMPARE(harness.bar->gameFolder(), linux);
    // The greyed OpenGL option still reports the digit that was applied to it.
    QCOMPARE(checkdigit::of(harness.bar->openGlBox()), openGl);
}

void GameBarTest::realLaunchOfTodaysGame() {
#ifndef Q_OS_LINUX
    QSKIP("The Linux game and its process table");
#else
    SystemDesktopServices services;
    Harness harness(&services);
    const QString linux = files::join(harness.gameFolder, u"linux"_s);
    const QString game = files::join(linux, u"starbound"_s);
    QVERIFY(placeFixtureProgram(game));
    // As the game's own script, it starts the game beside it by a relative
    // path, so the game starts only in the right working folder.
    const QString script = files::join(linux, u"run-client.sh"_s);
    QFile scriptFile(script);
    QVERIFY(scriptFile.open(QIODevice::WriteOnly));
    // LD_LIBRARY_PATH and the program itself are given relative to the working folder, so the game
    // starts only if the bar starts the script inside linux.
    scriptFile.write("#!/bin/sh\nLD_LIBRARY_PATH=\"$LD_LIBRARY_PATH:./\" ./starbound \"$@\"\n");
    scriptFile.close();
    QVERIFY(QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    harness.chooseGameFolder();
    harness.bar->lowerPriorityBox()->setChecked(true);
    harness.click(u"Command5"_s);

    const auto startedGame = [&]() -> qint64 {
        for (long long id : processes::idsNamed("starbound"))
            if (QFile::symLinkTarget(u"/proc/%1/exe"_s.arg(id)) == game)
                return id;
        return 0;
    };
    QTRY_VERIFY(startedGame() > 0);
    const RunningProgram started(startedGame());
    // The game's /proc cwd link shows the working folder it was started in.
    QCOMPARE(QFile::symLinkTarget(u"/proc/%1/cwd"_s.arg(started.id())), linux);
    errno = 0;
    QCOMPARE(::getpriority(PRIO_PROCESS, id_t(started.id())), 10);
#endif
}

void GameBarTest::windowsGameOnlyIsSaidInAMessage_data() {
    // Each row holds one Windows program only; openGl ticks or clears the box to match the program
    // present.
    QTest::addColumn<QString>("windowsGame");
    QTest::addColumn<bool>("openGl");
    QTest::newRow("2014 folder") << u"win32/starbound_opengl.exe"_s << true;
    QTest::newRow("2014 folder, OpenGL off") << u"win32/starbound.exe"_s << false;
    QTest::newRow("today's Windows folder") << u"win64/starbound.exe"_s << true;
}

void GameBarTest::windowsGameOnlyIsSaidInAMessage() {
    // On Windows these programs would start, so there is nothing to refuse.
    if (game::hostPlatform() == game::Platform::Windows)
        QSKIP("Windows runs the Windows game");
    QFETCH(QString, windowsGame);
    QFETCH(bool, openGl);
    Harness harness;
    harness.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&harness.window));
    const QString program = QDir(harness.gameFolder).filePath(windowsGame);
    QDir().mkpath(QFileInfo(program).path());
    QFile file(program);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The file starts with "MZ", the signature of Windows executables.
    file.write("MZ\x90 a Windows program");
    file.close();
    harness.chooseGameFolder();
    harness.bar->openGlBox()->setChecked(openGl);
    harness.bar->lowerPriorityBox()->setChecked(true);
    harness.fake.calls.clear();
    harness.click(u"Command5"_s);

    // All calls are compared here, not launchCalls(), so the refusal comes before any process
    // lookup as well as before any start.
    QCOMPARE(
        harness.fake.calls,
        QStringList{
            u"ShowMessage 检测到游戏目录中只有Windows版的游戏程序，无法在当前系统上直接启动！"_s});
    QVERIFY(!harness.window.isMinimized());
}

void GameBarTest::pickerStartsAtTheDefaultInstallFolder() {
    if (game::hostPlatform() != game::Platform::Linux)
        QSKIP("The default folders of Linux");
    QTemporaryDir home;
    // HOME is redirected so the bar's default install folder falls inside a temporary home; 911
    // puts it back.
    const QByteArray realHome = qgetenv("HOME");
    qputenv("HOME", home.path().toUtf8());
    // A folder at this path stands in the temporary home so the picker's first start can be
    // checked against it.
    const QString steam = home.filePath(u".local/share/Steam/steamapps/common/Starbound"_s);
    QVERIFY(QDir().mkpath(steam));
    Harness harness;
    Harness::writeFile(files::join(harness.gameFolder, u"win64/starbound.exe"_s));
    // Two answers, one for each click; the first makes the folder chosen, which changes where the
    // second picker starts.
    harness.fake.nextFolders = {harness.gameFolder, harness.gameFolder};
    harness.click(u"Command8"_s);
    QCOMPARE(harness.bar->gameFolder(), harness.gameFolder);
    // Once a folder is chosen the picker starts as it always did.
    harness.click(u"Command8"_s);
    // Restored before the comparison, because a failing QCOMPARE returns at once and would leave
    // HOME pointing at the removed temporary folder.
    qputenv("HOME", realHome);
    // First the default install folder, then an empty start once a folder is chosen.
    QCOMPARE(harness.fake.pickFolderStarts, (QStringList{steam, QString()}));
}

void GameBarTest::fontIsLookedForInTheBootFilesModFolder() {
    if (game::hostPlatform() != game::Platform::Linux)
        QSKIP("The boot file of the Linux game");
    Harness harness;
    QFile boot(files::join(files::join(harness.gameFolder, u"linux"_s), u"sbinit.config"_s));
    QDir().mkpath(QFileInfo(boot).path());
    QVERIFY(boot.open(QIODevice::WriteOnly));
    // The boot file carries a comment and a mod folder whose name holds a blank, and both must be
    // read through.
    boot.write(R"({ "assetDirectories" : [ "../assets/", "../my mods/" ], // a comment
                    "storageDirectory" : "../storage/" })");
    boot.close();
    const QString fontMod = files::join(files::join(harness.gameFolder, u"my mods"_s), u"zh"_s);
    // A folder MOD found only by its friendlyName, in the mod folder the boot file names.
    QVERIFY(testfiles::write(files::join(fontMod, u"_metadata"_s),
                             R"({"name": "zh", "friendlyName": "中文字体"})"));
    harness.chooseGameFolder();
    harness.click(u"Command7"_s);
    // Only the security reminder: the font was found in the boot file's mod folder.
    QCOMPARE(harness.fake.messageTexts(), QStringList{kSecurityReminder});
}

void GameBarTest::fontReminderOfTodaysGame_data() {
    QTest::addColumn<QString>("entry"); // below the game root; a "/" ends a folder
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("reminded");
    // Empty entry: no MOD at all. Each other row writes one entry below the game root, and
    // reminded says whether the font reminder shows.
    QTest::newRow("no MOD") << QString() << QByteArray() << true;
    // Today's game ignores the 2014 names.
    QTest::newRow("2014 font MOD file") << u"mods/中文字体.modpak"_s << QByteArray() << true;
    QTest::newRow("2014 translation folder")
        << u"mods/[游戏汉化补丁]/GAME-CN.modinfo"_s << QByteArray() << true;
    QTest::newRow("MOD of another kind")
        << u"mods/guns/_metadata"_s << QByteArray(R"({"name": "guns"})") << true;
    QTest::newRow("font MOD named so")
        << u"mods/zh/_metadata"_s << QByteArray(R"({"friendlyName": "Chinese Font"})") << false;
    // A MOD of any name that holds a font file under font/ counts as the font.
    QTest::newRow("MOD holding the game's font files")
        << u"mods/glyphs/font/hobo.ttf"_s << QByteArray("glyphs") << false;
    QTest::newRow("font MOD as a .pak") << u"mods/zh.pak"_s << QByteArray() << false;
}

// The one-time flag works as in the 2014 layout: a reminder shown once is
// not shown again, whatever the MODs.
void GameBarTest::fontReminderOfTodaysGame() {
    QFETCH(QString, entry);
    QFETCH(QByteArray, content);
    QFETCH(bool, reminded);
    Harness harness;
    // storage and mods make the folder the current layout's game.
    QVERIFY(QDir().mkpath(files::join(harness.gameFolder, u"storage"_s)));
    QVERIFY(QDir().mkpath(files::join(harness.gameFolder, u"mods"_s)));
    const QString path = QDir(harness.gameFolder).filePath(entry);
    // A .pak entry is written as a real archive holding a font file, with metadata named zh.
    if (entry.endsWith(u".pak"_s))
        QVERIFY(pakwriter::writeArchive(path, {{u"/font/hobo.ttf"_s, "glyphs"}},
                                        QJsonObject{{u"name"_s, u"zh"_s}}));
    else if (!entry.isEmpty())
        QVERIFY(testfiles::write(path, content));
    harness.chooseGameFolder();
    // NMR set to "1" keeps the security reminder away, so only the font reminder can appear.
    harness.settings.WriteSetting(u"NMR"_s, u"1"_s);
    harness.click(u"Command7"_s);
    QCOMPARE(harness.fake.messageTexts(), reminded ? QStringList{kFontReminder} : QStringList());
    QCOMPARE(harness.setting(u"TTF"_s), reminded ? u"1"_s : u"<absent>"_s);

    harness.click(u"Command7"_s);
    // The second click adds nothing either way: the reminder, if shown, was only once, while both
    // clicks start the tool.
    QCOMPARE(harness.fake.messages.size(), reminded ? 1 : 0);
    QCOMPARE(harness.fake.startedPrograms.size(), 2);
}

void GameBarTest::openGlOptionFollowsTheLayout_data() {
    // stored is the Opengl value in option.ini; state is the check state the box must show for it.
    QTest::addColumn<QString>("stored"); // Opengl in option.ini
    QTest::addColumn<Qt::CheckState>("state");
    QTest::newRow("ticked") << u"1"_s << Qt::Checked;
    QTest::newRow("clear") << u"0"_s << Qt::Unchecked;
    QTest::newRow("greyed") << u"2"_s << Qt::PartiallyChecked;
}

// The folder comes from option.ini at start-up or from the picker later;
// either way today's game greys the option, a 2014 folder gives it back, and
// its setting is kept and written as it was.
void GameBarTest::openGlOptionFollowsTheLayout() {
    QFETCH(QString, stored);
    QFETCH(Qt::CheckState, state);
    Harness harness;
    // today has storage and so the current layout; beta has player and so the 2014 layout.
    const QString today = files::join(harness.gameRoot.path(), u"today"_s);
    QVERIFY(QDir().mkpath(files::join(today, u"storage"_s)));
    const QString beta = harness.gameFolder;
    QVERIFY(QDir().mkpath(files::join(beta, u"player"_s)));
    const QString oneRenderer =
        u"现在的游戏只有一种渲染方式，此选项只对旧版（2014年测试版）游戏有效。"_s;
    QCheckBox* box = harness.bar->openGlBox();
    // The box is enabled and without a tooltip for 2014 folders, greyed with the one-renderer
    // tooltip for the current layout.
    const auto expectOption = [&](bool todays) {
        QCOMPARE(box->isEnabled(), !todays);
        QCOMPARE(box->toolTip(), todays ? oneRenderer : QString());
    };
    expectOption(false); // no folder yet

    harness.settings.WriteSetting(u"GamePath"_s, today);
    harness.settings.WriteSetting(u"Opengl"_s, stored);
    // One list of control settings serves both the load here and the save at the end.
    const QList<config::ControlSetting> settings = harness.bar->controlSettings();
    for (const config::ControlSetting& setting : settings)
        setting.load(harness.settings);
    expectOption(true);
    // Greying the option keeps the stored state: "1" stays ticked, "0" clear, "2" partly checked.
    QCOMPARE(box->checkState(), state);

    // The two picker answers switch to the 2014 folder and back.
    harness.fake.nextFolders = {beta, today};
    harness.click(u"Command8"_s);
    expectOption(false);
    harness.click(u"Command8"_s);
    expectOption(true);
    QCOMPARE(box->checkState(), state);

    // A value no row stores is written first, so the check after the save proves the box wrote its
    // own value back.
    harness.settings.WriteSetting(u"Opengl"_s, u"x"_s);
    for (const config::ControlSetting& setting : settings)
        setting.save(harness.settings);
    QCOMPARE(harness.setting(u"Opengl"_s), stored);
    QCOMPARE(harness.setting(u"GamePath"_s), today);
}

// One MOD entry below the game root: a folder with this _metadata (none when
// empty), a .pak with this metadata (an archive when the content is a JSON
// object, these bytes otherwise), or any other file.
struct ModFixture {
    QString path;
    QByteArray content;
};
using ModFixtures = QList<ModFixture>;

// Each fixture's path is taken below root: a .pak whose content starts with "{" becomes an archive
// with that content as metadata, any other name with a dot is a file of these bytes, and a name
// without a dot is a folder with _metadata holding the content.
void makeMods(const QString& root, const ModFixtures& mods) {
    for (const ModFixture& mod : mods) {
        const QString path = QDir(root).filePath(mod.path);
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        // "not an archive" does not start with "{", so it is written as raw bytes under the .pak
        // name.
        const bool archive = mod.path.endsWith(u".pak"_s) && mod.content.startsWith('{');
        if (archive) {
            QVERIFY(pakwriter::writeArchive(path, {{u"/a.config"_s, "{}"}},
                                            QJsonDocument::fromJson(mod.content).object()));
            continue;
        }
        // Only the last name is checked: "mods/bad %2" is a folder, "mods/_notes.txt" a file.
        const bool folder = !QFileInfo(path).fileName().contains(u'.');
        if (folder)
            QVERIFY(QDir().mkpath(path));
        // A folder MOD with empty content gets no _metadata at all.
        if (folder && mod.content.isEmpty())
            continue;
        QFile file(folder ? files::join(path, u"_metadata"_s) : path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(mod.content);
    }
}

void GameBarTest::launchCheckOfTodaysMods_data() {
    QTest::addColumn<ModFixtures>("mods");
    QTest::addColumn<bool>("startAnyway");
    // Rows give the MOD entries, the answer to the launch question, and the expected findings; an
    // empty list means no question, and the game starts.
    QTest::addColumn<QStringList>("findings"); // the lines of the question; none: no question
    // A folder, a .pak that requires it, a loose text file and a Workshop item requiring the .pak:
    // nothing to report.
    QTest::newRow("clean set: no question")
        << ModFixtures{{u"mods/a"_s, R"({"name": "a"})"},
                       {u"mods/b.pak"_s, R"({"name": "b", "requires": ["a"]})"},
                       {u"mods/_notes.txt"_s, {}},
                       {u"steamapps/workshop/content/211820/11/contents.pak"_s,
                        R"({"name": "w", "requires": ["b"]})"}}
        << false << QStringList{};
    QTest::newRow("missing requirement, started anyway")
        << ModFixtures{{u"mods/a"_s, R"({"name": "a", "requires": ["gone"]})"}} << true
        << QStringList{u"「a」需要的MOD“gone”不存在，游戏将拒绝启动"_s};
    // The Workshop item and the folder MOD share one name; the finding says which one the game
    // loads.
    QTest::newRow("duplicate name, cancelled")
        << ModFixtures{{u"mods/a"_s, R"({"name": "same"})"},
                       {u"steamapps/workshop/content/211820/42/contents.pak"_s,
                        R"({"name": "same"})"}}
        << false
        << QStringList{u"「创意工坊物品42/contents.pak」与「a」的名称都是“same”，"
                       u"游戏只会加载「创意工坊物品42/contents.pak」"_s};
    QTest::newRow("broken metadata, cancelled")
        << ModFixtures{{u"mods/bad %2"_s, "{\n\"name\": \"x\"\n\"author\": 1}"},
                       {u"mods/broken.pak"_s, "not an archive"},
                       {u"mods/typed"_s, R"({"requires": "one"})"}}
        << false
        << QStringList{
               u"「bad %2」的元数据文件第3行无法解析，整个游戏将无法启动（不只是这个MOD）"_s,
               u"「broken.pak」的.pak文件无法读取，整个游戏将无法启动（不只是这个MOD）"_s,
               u"「typed」的元数据中“requires”应为MOD名称的列表，如 [\"名称\"]，"
               u"整个游戏将无法启动（不只是这个MOD）"_s};
    QTest::newRow("wrong types in a folder and a .pak, cancelled")
        << ModFixtures{{u"mods/a"_s, R"({"priority": "1"})"},
                       {u"mods/b.pak"_s, R"({"name": 5, "includes": 3})"}}
        << false
        << QStringList{u"「a」的元数据中“priority”应为数字（不加引号），"
                       u"整个游戏将无法启动（不只是这个MOD）"_s,
                       u"「b.pak」的元数据中“name”应为文字（用双引号括起），“includes”应为MOD名称的"
                       u"列表，如 [\"名称\"]，整个游戏将无法启动（不只是这个MOD）"_s};
    QTest::newRow("dependency cycles, cancelled")
        << ModFixtures{{u"mods/a"_s, R"({"name": "a", "requires": ["b"]})"},
                       {u"mods/b.pak"_s, R"({"name": "b", "includes": ["a"]})"},
                       {u"mods/c"_s, R"({"name": "c", "requires": ["c"]})"}}
        << false
        << QStringList{u"「a」、「b.pak」互相依赖（requires/includes）形成循环，游戏将拒绝启动"_s,
                       u"「c」依赖（requires/includes）它自己，游戏将拒绝启动"_s};
    QTest::newRow("two Workshop items of one name, cancelled")
        << ModFixtures{{u"steamapps/workshop/content/211820/42/contents.pak"_s,
                        R"({"name": "same"})"},
                       {u"steamapps/workshop/content/211820/7/contents.pak"_s,
                        R"({"name": "same"})"}}
        << false
        << QStringList{
               u"「创意工坊物品42/contents.pak」与「创意工坊物品7/contents.pak」的名称都是“same”，"
               u"游戏只会加载其中一个；创意工坊物品的载入顺序由Steam决定，无法预知会是哪一个"_s};
    // Findings are listed sorted by name, so old.modinfo comes before old.modpak.
    QTest::newRow("ignored files, started anyway")
        << ModFixtures{{u"mods/old.modpak"_s, {}}, {u"mods/old.modinfo"_s, {}}} << true
        << QStringList{u"「old.modinfo」不是文件夹或.pak文件，游戏会忽略它"_s,
                       u"「old.modpak」不是文件夹或.pak文件，游戏会忽略它"_s};
    // The game will not start with a boot file it cannot read.
    QTest::newRow("broken boot file, cancelled")
        << ModFixtures{{u"linux/sbinit.config"_s, "{ \"assetDirectories\" : [ \"../mods/\" ],\n}"}}
        << false << QStringList{u"游戏的启动配置文件%1第2行无法解析，游戏将无法启动"_s};
    // 25 loose files, file10.txt to file34.txt: two-digit numbers keep name order equal to number
    // order, the first 20 (10 to 29) are listed, and 35 - 10 - 20 = 5 are summed up in the last
    // line.
    ModFixtures many;
    QStringList listed;
    for (int i = 10; i < 35; ++i) {
        many << ModFixture{u"mods/file%1.txt"_s.arg(i), {}};
        if (i < 30)
            listed << u"「file%1.txt」不是文件夹或.pak文件，游戏会忽略它"_s.arg(i);
    }
    listed << u"……另有5项未列出"_s;
    QTest::newRow("many findings, twenty listed") << many << false << listed;
}

void GameBarTest::launchCheckOfTodaysMods() {
    if (game::hostPlatform() != game::Platform::Linux)
        QSKIP("The start script is the Linux game's");
    QFETCH(ModFixtures, mods);
    QFETCH(bool, startAnyway);
    QFETCH(QStringList, findings);
    Harness harness;
    harness.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&harness.window));
    // A game in a Steam library, with Workshop items beside it.
    const QString library = harness.gameRoot.path();
    const QString root = QDir(library).filePath(u"steamapps/common/Starbound"_s);
    const QString linux = files::join(root, u"linux"_s);
    Harness::writeLinuxGame(linux);
    QVERIFY(QDir().mkpath(files::join(root, u"mods"_s)));
    ModFixtures underRoot;
    // Entries not already under steamapps are moved under the game root; the loop copy of each
    // fixture is changed, not the fetched list.
    for (ModFixture mod : mods) {
        if (!mod.path.startsWith(u"steamapps/"_s))
            mod.path = u"steamapps/common/Starbound/"_s + mod.path;
        underRoot << mod;
    }
    makeMods(library, underRoot);
    harness.bar->setGameFolder(root);
    // Priority off keeps LowerPriority out of the expected calls.
    harness.bar->lowerPriorityBox()->setChecked(false);
    // One answer, for the one question a row with findings brings.
    harness.fake.questionAnswers = {startAnyway};
    harness.fake.calls.clear();
    harness.click(u"Command5"_s);

    QStringList expected;
    if (!findings.isEmpty())
        expected << u"AskYesNo "_s + kCheckFoundProblems +
                        findings.join(u"\r\n"_s).replace(u"%1"_s,
                                                         files::join(linux, u"sbinit.config"_s)) +
                        kStartAnyway;
    // The game starts when there is nothing to ask or the user answers yes; a cancelled question
    // leaves the window in view.
    const bool started = findings.isEmpty() || startAnyway;
    if (started)
        expected << u"RunProgram "_s + files::join(linux, u"run-client.sh"_s);
    QCOMPARE(harness.launchCalls(), expected);
    if (started) {
        QCOMPARE(harness.fake.startedPrograms[0].workingFolder, linux);
        QTRY_VERIFY(harness.window.isMinimized());
    } else {
        QTest::qWait(50);
        QVERIFY(!harness.window.isMinimized());
    }
}

QUILLMERE_GUI_TEST_MAIN(GameBarTest)
#include "game_bar_test.moc"
