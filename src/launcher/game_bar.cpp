#include "launcher/game_bar.h"

#include "config/saved_settings.h"
#include "game/font_mods.h"
#include "game/launch_check.h"
#include "launcher/reminder_flag.h"
#include "platform/desktop/dialogs.h"
#include "platform/desktop/file_system.h"
#include "platform/desktop/processes.h"
#include "platform/files/paths.h"
#include "ui/check_digit_box.h"
#include "ui/controls.h"
#include "ui/keyboard_lock.h"
#include "ui/labels.h"
#include "ui/twips.h"
#include "ui/wait_aside.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

const QString kChatToolExecutable = u"Lanternchat.exe"_s;
const QString kChatToolCaption = u"中文输入工具"_s;
const QString kChatToolMissingCaption = u"中文输入工具[!]"_s;
const QString kPickFolderTitle = u"请选择星界边境游戏安装文件夹："_s;
const QString kNoGameInFolder = u"所选文件夹中没有找到星界边境，仍然使用吗？"_s;
const QString kFontReminder = u"检测到您的游戏可能未安装中文字体\r\n\r\n"
                              u"如游戏中出现方框，请下载中文字体\r\n\r\n"
                              u"（提示：本消息仅提醒一次！）"_s;
const QString kSecurityReminder = u"中文输入工具可能会被误报，请允许运行和添加信任！\r\n\r\n"
                                  u"（提示：本消息仅提醒一次！）"_s;
const QString kChatToolRunning = u"工具已经开启，请勿重复启动！"_s;
const QString kWindowsGameOnly =
    u"检测到游戏目录中只有Windows版的游戏程序，无法在当前系统上直接启动！"_s;
const QString kOneRenderer =
    u"现在的游戏只有一种渲染方式，此选项只对旧版（2014年测试版）游戏有效。"_s;
const QString kCannotStartGame = u"无法启动游戏：%1\r\n\r\n%2"_s;
const QString kGameProgramMissing =
    u"找不到游戏程序。请确认游戏路径是否正确，或在Steam中验证游戏文件的完整性。"_s;
const QString kSystemReason = u"系统给出的原因：%1"_s;
const QString kCannotStartChatTool = u"无法启动中文输入工具：%1\r\n\r\n%2"_s;

const QString kCheckFoundProblems = u"启动前检查发现以下问题："_s;
const QString kStartAnyway = u"是否仍然启动游戏？"_s;
const QString kMissingRequirement = u"「%1」需要的MOD“%2”不存在，游戏将拒绝启动"_s;
// Broken metadata stops the game while it gathers its MODs: not one MOD but
// the whole game fails to start.
const QString kBrokenArchive = u"「%1」的.pak文件无法读取，整个游戏将无法启动（不只是这个MOD）"_s;
const QString kBrokenMetadata =
    u"「%1」的元数据文件无法解析，整个游戏将无法启动（不只是这个MOD）"_s;
const QString kBrokenMetadataLine =
    u"「%1」的元数据文件第%2行无法解析，整个游戏将无法启动（不只是这个MOD）"_s;
const QString kWrongType = u"「%1」的元数据中%2，整个游戏将无法启动（不只是这个MOD）"_s;
const QString kDependencyCycle = u"「%1」互相依赖（requires/includes）形成循环，游戏将拒绝启动"_s;
const QString kSelfDependency = u"「%1」依赖（requires/includes）它自己，游戏将拒绝启动"_s;
const QString kBrokenBootFile = u"游戏的启动配置文件%1无法解析，游戏将无法启动"_s;
const QString kBrokenBootFileLine = u"游戏的启动配置文件%1第%2行无法解析，游戏将无法启动"_s;
const QString kBootFileKey = u"游戏的启动配置文件%1缺少“%2”或其类型不对，游戏将无法启动"_s;
const QString kDuplicateName = u"「%1」与「%2」的名称都是“%3”，游戏只会加载「%1」"_s;
const QString kDuplicateNameUnknown =
    u"「%1」与「%2」的名称都是“%3”，游戏只会加载其中一个；创意工坊物品的载入顺序由Steam决定，"
    u"无法预知会是哪一个"_s;
const QString kIgnoredFile = u"「%1」不是文件夹或.pak文件，游戏会忽略它"_s;
const QString kWorkshopItem = u"创意工坊物品%1/%2"_s;
const QString kMoreFindings = u"……另有%1项未列出"_s;
const QString kNameSeparator = u"」、「"_s;
// A longer list would push the buttons off the screen.
constexpr qsizetype kListedFindings = 20;

// A MOD as the user knows it: its name in the MOD folder, or the Workshop
// item it comes with.
QString shownName(const game::ModEntry& mod) {
    const QFileInfo entry(mod.path);
    if (!mod.workshop)
        return entry.fileName();
    return kWorkshopItem.arg(QFileInfo(entry.path()).fileName(), entry.fileName());
}

QString describe(const game::LaunchFinding& finding) {
    const QString mod = shownName(finding.entry);
    switch (finding.kind) {
    case game::LaunchFindingKind::MissingRequirement:
        return kMissingRequirement.arg(mod, finding.name);
    case game::LaunchFindingKind::BrokenMetadata:
        if (finding.problem == game::MetadataProblem::ArchiveBroken)
            return kBrokenArchive.arg(mod);
        if (finding.errorLine > 0)
            return kBrokenMetadataLine.arg(mod, QString::number(finding.errorLine));
        return kBrokenMetadata.arg(mod);
    case game::LaunchFindingKind::WrongType:
        return kWrongType.arg(mod, game::wrongLoadOrderText(finding.keys));
    case game::LaunchFindingKind::DependencyCycle: {
        if (finding.others.isEmpty())
            return kSelfDependency.arg(mod);
        QStringList members{mod};
        for (const game::ModEntry& other : finding.others)
            members << shownName(other);
        return kDependencyCycle.arg(members.join(kNameSeparator));
    }
    case game::LaunchFindingKind::BrokenBootFile: {
        const QString file = QDir::toNativeSeparators(finding.entry.path);
        if (!finding.name.isEmpty())
            return kBootFileKey.arg(file, finding.name);
        if (finding.errorLine > 0)
            return kBrokenBootFileLine.arg(file, QString::number(finding.errorLine));
        return kBrokenBootFile.arg(file);
    }
    case game::LaunchFindingKind::DuplicateName: {
        QStringList others;
        for (const game::ModEntry& other : finding.others)
            others << shownName(other);
        return (finding.keptUnknown ? kDuplicateNameUnknown : kDuplicateName)
            .arg(mod, others.join(kNameSeparator), finding.name);
    }
    case game::LaunchFindingKind::IgnoredFile:
        return kIgnoredFile.arg(mod);
    }
    return {};
}

QString launchQuestion(const QList<game::LaunchFinding>& findings) {
    QStringList lines;
    for (qsizetype i = 0; i < findings.size() && i < kListedFindings; ++i)
        lines << describe(findings[i]);
    if (findings.size() > kListedFindings)
        lines << kMoreFindings.arg(findings.size() - kListedFindings);
    return kCheckFoundProblems + u"\r\n\r\n"_s + lines.join(u"\r\n"_s) + u"\r\n\r\n"_s +
           kStartAnyway;
}

} // namespace

GameBar::GameBar(Dialogs& dialogs, Processes& processes, FileSystem& fileSystem,
                 SavedSettings& settings, const places::ProgramPlaces& places,
                 const QString& probeHost, game::GameFolder& gameFolder, QWidget* parent)
    : QFrame(parent)
    , m_dialogs(dialogs)
    , m_processes(processes)
    , m_files(fileSystem)
    , m_settings(settings)
    , m_places(places)
    , m_probeHost(probeHost)
    , m_gameFolder(gameFolder) {
    setObjectName(u"Frame3"_s);
    setAutoFillBackground(true);
    setFixedSize(twips::toPixels(12975), twips::toPixels(975));
    createControls();
    m_serverBox->addItem(probeHost);
    m_serverBox->setEditText(probeHost);
    connectControls();
    showGameFolder();
}

void GameBar::createControls() {
    ui::addLabel(this, u"Label1"_s, u"服务器："_s, 120, 590);
    m_serverBox = new QComboBox(this);
    m_serverBox->setObjectName(u"Combo1"_s);
    m_serverBox->setEditable(true);
    m_serverBox->setInsertPolicy(QComboBox::NoInsert);
    twips::place(m_serverBox, {960, 520, 1935, 300});
    KeyboardLock::install(m_serverBox);

    ui::addLabel(this, u"Label7"_s, u"游戏路径："_s, 3480, 285);
    m_gameFolderBox =
        ui::addLineEdit(this, u"Text1"_s, m_gameFolder.text(), {4440, 240, 3135, 270});
    KeyboardLock::install(m_gameFolderBox);
    m_pickFolderButton = ui::addButton(this, u"Command8"_s, u"..."_s, {7680, 240, 615, 255});

    m_lowerPriorityBox =
        ui::addCheckBox(this, u"Check1"_s, u"降低优先级保证系统运行"_s, {3480, 600, 2415, 180});
    m_openGlBox =
        ui::addCheckBox(this, u"Check2"_s, u"使用OpenGL模式运行游戏"_s, {6000, 600, 2655, 180});
    m_openGlBox->setChecked(true);

    m_openFolderButton =
        ui::addButton(this, u"Command6"_s, u"打开游戏目录"_s, {8640, 300, 1335, 495});
    m_chatToolButton =
        ui::addButton(this, u"Command7"_s, kChatToolMissingCaption, {10080, 300, 1335, 495});
    m_chatToolButton->setEnabled(false);
    m_launchButton = ui::addButton(this, u"Command5"_s, u"启动游戏"_s, {11520, 300, 1335, 495});
}

void GameBar::connectControls() {
    connect(m_pickFolderButton, &QPushButton::clicked, this, &GameBar::chooseGameFolder);
    connect(m_openFolderButton, &QPushButton::clicked, this, &GameBar::openGameFolder);
    connect(m_chatToolButton, &QPushButton::clicked, this, &GameBar::startChatTool);
    connect(m_launchButton, &QPushButton::clicked, this, &GameBar::launchGame);
    connect(&m_gameFolder, &game::GameFolder::changed, this, &GameBar::showGameFolder);
}

QList<config::ControlSetting> GameBar::controlSettings() {
    return {
        {&config::kServer,
         [this](const SavedSettings& settings) {
             setServerText(settings.read(config::kServer, m_probeHost));
         },
         [this](SavedSettings& settings) { settings.write(config::kServer, serverText()); }},
        {&config::kGamePath,
         [this](const SavedSettings& settings) {
             setGameFolder(settings.readPath(config::kGamePath, config::kGamePathUtf8));
         },
         [this](SavedSettings& settings) {
             settings.writePath(config::kGamePath, config::kGamePathUtf8, gameFolder());
         }},
        checkdigit::setting(config::kLowerPriority, m_lowerPriorityBox),
        checkdigit::setting(config::kOpengl, m_openGlBox),
    };
}

void GameBar::enableChatToolWhenPresent() {
    if (!m_files.FileExists(chatToolPath()))
        return;
    m_chatToolButton->setText(kChatToolCaption);
    m_chatToolButton->setEnabled(true);
}

QString GameBar::serverText() const {
    return m_serverBox->currentText();
}

void GameBar::setServerText(const QString& text) {
    m_serverBox->setEditText(text);
}

QString GameBar::gameFolder() const {
    return m_gameFolder.text();
}

void GameBar::setGameFolder(const QString& folder) {
    m_gameFolder.setText(folder);
}

// Today's game has one renderer: the option is greyed with the reason, and
// keeps its setting for a 2014 folder chosen later.
void GameBar::showGameFolder() {
    m_gameFolderBox->setText(m_gameFolder.text());
    const bool today = m_gameFolder.layoutOr(game::Layout::Beta2014) == game::Layout::Today;
    m_openGlBox->setEnabled(!today);
    m_openGlBox->setToolTip(today ? kOneRenderer : QString());
}

QString GameBar::chatToolPath() const {
    return m_places.findFile(kChatToolExecutable);
}

void GameBar::chooseGameFolder() {
    // Without a folder yet, the picker starts where Steam or GOG put the game
    // on this machine. The answer is taken as it is.
    const QString start = m_gameFolder.isChosen() ? QString() : game::firstDefaultInstallFolder();
    const std::optional<QString> folder = m_dialogs.PickFolder(kPickFolderTitle, start);
    if (!folder || folder == m_gameFolder.folder())
        return;
    // The panels make mods, modsbak and Backup in the game folder they are
    // given: a folder without a sign of the game is taken only when the user
    // says so, and otherwise nothing in it is touched.
    if (!game::showsTheGame(*folder) && !m_dialogs.AskYesNo(kNoGameInFolder))
        return;
    m_gameFolder.setFolder(*folder);
}

void GameBar::openGameFolder() {
    if (m_gameFolder.installationOrAsk(m_dialogs))
        m_processes.OpenFolderWindow(*m_gameFolder.folder() + QDir::separator());
}

void GameBar::launchGame() {
    if (!m_gameFolder.installationOrAsk(m_dialogs))
        return;
    // The game as it is now: Steam may have updated or repaired it meanwhile.
    m_gameFolder.reread();
    const game::Installation installation = *m_gameFolder.installation();
    // Today's game has one renderer: the OpenGL option keeps its setting and
    // is not asked.
    const game::LaunchCommand launch = installation.launch(checkdigit::isOn(m_openGlBox));
    if (launch.windowsOnly) {
        m_dialogs.ShowMessage(kWindowsGameOnly);
        return;
    }
    // Said before the check and the backup, which would be for nothing.
    if (!launch.present) {
        m_dialogs.ShowMessage(
            kCannotStartGame.arg(QDir::toNativeSeparators(launch.program), kGameProgramMissing));
        return;
    }
    // Started from Steam, say: a second game would share the saves, and the
    // backup before the launch would copy saves being written.
    if (game::savesInUse(installation, m_processes)) {
        m_dialogs.ShowMessage(game::kGameRunning);
        return;
    }
    // Today's game refuses to start, or leaves MODs out, over what is found
    // here; the user decides. With nothing found the start is as it was.
    // Read aside: thousands of MODs, or one hostile archive, must not freeze
    // the window.
    const QList<game::LaunchFinding> findings =
        ui::waitAside([&installation] { return game::checkBeforeLaunch(installation); });
    if (!findings.isEmpty() && !m_dialogs.AskYesNo(launchQuestion(findings)))
        return;
    if (m_beforeLaunch && !m_beforeLaunch(installation))
        return;
    const ProgramStart start =
        m_processes.RunProgram(launch.program, {}, WindowStyle::Normal, launch.workingFolder);
    // A game that did not start leaves the window in view, says why, and no
    // other process of its name is slowed down.
    if (!start.started) {
        m_dialogs.ShowMessage(kCannotStartGame.arg(QDir::toNativeSeparators(launch.program),
                                                   kSystemReason.arg(start.failure)));
        return;
    }
    window()->showMinimized();
    // The option promises a lower priority: the started game and every other
    // process of its name get below-normal, right after the start.
    if (checkdigit::isOn(m_lowerPriorityBox))
        m_processes.LowerPriority(launch.processName, start.processId);
}

void GameBar::startChatTool() {
    const auto installation = m_gameFolder.installationOrAsk(m_dialogs);
    if (!installation)
        return;
    // Both reminders come before the running test, so a first click shows
    // them even when the tool already runs.
    remindOfMissingFont(*installation);
    remindOfSecuritySoftware();
    if (m_processes.exitproc(kChatToolExecutable)) {
        m_dialogs.ShowMessage(kChatToolRunning);
        return;
    }
    // Like the game, a tool that did not start says why.
    const ProgramStart start = m_processes.RunProgram(chatToolPath(), {}, WindowStyle::Normal);
    if (!start.started)
        m_dialogs.ShowMessage(kCannotStartChatTool.arg(QDir::toNativeSeparators(chatToolPath()),
                                                       kSystemReason.arg(start.failure)));
}

void GameBar::remindOfMissingFont(const game::Installation& installation) {
    const bool shown = game::reminderShown(m_settings.read(config::kFontReminder));
    bool fontPresent = false;
    if (installation.layout() == game::Layout::Today) {
        // Reading every MOD's metadata and index is worth it only while the
        // reminder may still come.
        fontPresent = !shown && game::findFontMod(game::modPlacesOf(installation)).has_value();
    } else {
        for (const QString& path : installation.chineseFontPaths())
            fontPresent = m_files.FileExists(path) || fontPresent; // all six are looked at
    }
    if (shown || fontPresent)
        return;
    m_dialogs.ShowMessage(kFontReminder);
    m_settings.write(config::kFontReminder, u"1"_s);
}

void GameBar::remindOfSecuritySoftware() {
    if (game::reminderShown(m_settings.read(config::kSecurityReminder)))
        return;
    m_dialogs.ShowMessage(kSecurityReminder);
    m_settings.write(config::kSecurityReminder, u"1"_s);
}
