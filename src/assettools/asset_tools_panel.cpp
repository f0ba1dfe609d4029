/*
 * Drives the asset tools panel, with an unpack frame and a pack frame. Each frame has path boxes
 * filled only by pickers, format choices, version options for three tool sets, a start button, a
 * status label and an open-folder box. A ToolJob per frame runs the chosen external tool and
 * signals running, ended or failed. The panel answers by greying the frame, then restoring it and
 * showing status or a message. Detection on each opening switches an option's caption from the
 * "[!]" form to the found form. That caption is the only record of a found tool and is read back
 * when options are withdrawn, restored or chosen.
 */
#include "assettools/asset_tools_panel.h"

#include "assettools/tool_job.h"
#include "platform/desktop/dialogs.h"
#include "platform/desktop/file_system.h"
#include "platform/desktop/processes.h"
#include "platform/files/paths.h"
#include "ui/controls.h"
#include "ui/keyboard_lock.h"
#include "ui/labels.h"
#include "ui/twips.h"

#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <initializer_list>

using namespace Qt::StringLiterals;
using assettools::Tool;
using assettools::ToolKind;
using assettools::ToolSet;

namespace {

// The prompts double as empty markers: the start handlers compare a box's text with its prompt to
// learn that nothing was picked yet.
const QString kArchivePrompt = u"请按右侧按钮选择PAK或MODPAK格式文件"_s;
const QString kUnpackFolderPrompt = u"请按右侧按钮选择拆出文件的位置存放文件夹"_s;
const QString kPackSourcePrompt = u"请按右侧按钮选择需要封装的文件夹"_s;
const QString kPackFolderPrompt = u"请按右侧按钮选择封装的文件存放的文件夹"_s;

const QString kChooseFileMessage = u"请选择文件"_s;
const QString kChooseFolderMessage = u"请选择目录"_s;
const QString kEnterSaveNameMessage = u"请输入保存名字"_s;

const QString kUnpackButton = u"一键拆包"_s;
const QString kPackButton = u"一键封包"_s;
const QString kUnpacking = u"拆包中.."_s;
const QString kUnpacked = u"拆包完成.."_s;
const QString kUnpackFailed = u"拆包失败.."_s;
const QString kPacking = u"封包中.."_s;
const QString kPacked = u"封包完成.."_s;
const QString kPackFailed = u"封包失败.."_s;
// %1 takes the exit code the tool returned.
const QString kUnpackerExitedWith =
    u"拆包失败，拆包工具返回错误代码 %1！请检查文件和路径后再试。"_s;
// This message is used when the job reports that the tool did not exit normally.
const QString kUnpackerDidNotRun =
    u"拆包失败，拆包工具未能启动或异常退出！请检查文件和路径后再试。"_s;
const QString kPackerExitedWith = u"封包失败，封包工具返回错误代码 %1！请检查文件和路径后再试。"_s;
const QString kPackerDidNotRun =
    u"封包失败，封包工具未能启动或异常退出！请检查文件和路径后再试。"_s;
// %1 takes the tool's path in native separators.
const QString kUnpackerNotFound =
    u"拆包失败，找不到拆包工具：%1\r\n\r\n请重新打开本页，或选择其他版本后再试。"_s;
const QString kPackerNotFound =
    u"封包失败，找不到封包工具：%1\r\n\r\n请重新打开本页，或选择其他版本后再试。"_s;
const QString kOpenFolderWhenDone = u"完成后打开输出目录"_s;
const QString kChooseFolderButton = u"选择目录"_s;
const QString kOutputFolderLabel = u"输出目录："_s;
const QString kFormatFrame = u"格式："_s;
const QString kVersionFrame = u"版本："_s;

const QString kArchivePickerTitle = u"请选择要拆包的文件"_s;
const QString kUnpackFolderPickerTitle = u"请选择拆出文件的位置存放文件夹："_s;
const QString kPackSourcePickerTitle = u"请选择需要封装的文件夹："_s;
const QString kPackFolderPickerTitle = u"请选择封装的文件保存的位置："_s;

// ".pak" comes last so that the two established filters keep their places;
// without it the ".pak" archives the frame promises to unpack could not be
// picked at all.
const QList<FileFilter> kArchiveFilters{
    {u"MOD文件(*.mod)"_s, u"*.mod"_s},
    {u"MODPAK文件(*.modpak)"_s, u"*.modpak"_s},
    {u"PAK文件(*.pak)"_s, u"*.pak"_s},
};

// A box that only a picker fills.
QLineEdit* addPathBox(QWidget* parent, const QString& name, const QString& prompt, int left,
                      int top, int width) {
    // The rectangle is left, top, width and height in twips; every path box is 270 twips high.
    QLineEdit* box = ui::addLineEdit(parent, name, prompt, {left, top, width, 270});
    KeyboardLock::install(box);
    return box;
}

QCheckBox* addTickedBox(QWidget* parent, const QString& name, const QString& caption, int left,
                        int top, int width) {
    // Boxes start ticked; the format boxes are also kept ticked by keepTicked.
    QCheckBox* box = ui::addCheckBox(parent, name, caption, {left, top, width, 255});
    box->setChecked(true);
    return box;
}

// The version frames are taller than the design's 1215 twips, to hold the
// game's own tools below the two sets of the program.
constexpr int kVersionFrameHeight = 1395;

// Greyed with "[!]" until its tool set is found.
QRadioButton* addToolOption(QWidget* parent, const QString& name, ToolSet set, int top) {
    // Every option starts greyed with the missing caption until enableFoundTool switches it.
    QRadioButton* option =
        ui::addOption(parent, name, assettools::missingCaption(set), {240, top, 1695, 255});
    option->setEnabled(false);
    return option;
}

// The pickers and the start button of a frame wait for its tool.
void disableUntilToolFound(std::initializer_list<QWidget*> controls) {
    // The frame is left disabled here; only enableFoundTool turns it back on.
    for (QWidget* control : controls)
        control->setEnabled(false);
}

void setStatus(QLabel* label, const QString& text) {
    label->setText(text);
    // adjustSize lets the label grow to fit a longer status text.
    label->adjustSize();
}

// exited is false when the job reports that the tool did not end normally, so no exit code is
// shown.
QString failureMessage(ToolKind kind, bool exited, int exitCode) {
    if (kind == ToolKind::Unpacker)
        return exited ? kUnpackerExitedWith.arg(exitCode) : kUnpackerDidNotRun;
    return exited ? kPackerExitedWith.arg(exitCode) : kPackerDidNotRun;
}

} // namespace

// A GameFolder is made here with no parent and handed to the main constructor; it is then parented
// to the panel so it is deleted with it.
AssetToolsPanel::AssetToolsPanel(Dialogs& dialogs, Processes& processes, FileSystem& fileSystem,
                                 const places::ProgramPlaces& places, QWidget* parent)
    : AssetToolsPanel(dialogs, processes, fileSystem, places, *new game::GameFolder, parent) {
    m_gameFolder.setParent(this); // a folder of its own, never chosen
}

// The pack job's callback reads m_packOpenFolderBox when the job calls it. That box is still null
// here and is set in createControls, so the callback works only once construction has finished.
AssetToolsPanel::AssetToolsPanel(Dialogs& dialogs, Processes& processes, FileSystem& fileSystem,
                                 const places::ProgramPlaces& places, game::GameFolder& gameFolder,
                                 QWidget* parent)
    : ui::Panel(u"Frame9"_s, parent)
    , m_dialogs(dialogs)
    , m_processes(processes)
    , m_files(fileSystem)
    , m_places(places)
    , m_gameFolder(gameFolder)
    , m_unpackJob(new assettools::ToolJob(processes, assettools::unpackJobKind(), {}, this))
    , m_packJob(new assettools::ToolJob(
          processes, assettools::packJobKind(), [this] { return m_packOpenFolderBox->isChecked(); },
          this)) {
    createControls();
    // Connections need the control pointers, so they come after createControls.
    connectControls();
}

void AssetToolsPanel::createControls() {
    createUnpackFrame();
    createPackFrame();
}

void AssetToolsPanel::createUnpackFrame() {
    // The unpack frame sits above the pack frame, which starts 3360 twips down.
    QGroupBox* frame = ui::addGroup(this, u"Frame12"_s, u"拆包"_s, {120, 240, 10335, 2895});
    ui::addLabel(frame, u"Label36"_s, u"选择文件："_s, 240, 480);
    m_archiveBox = addPathBox(frame, u"Text5"_s, kArchivePrompt, 1200, 440, 7695);
    m_chooseArchiveButton =
        ui::addButton(frame, u"Command21"_s, u"选择文件"_s, {9120, 400, 975, 300});
    ui::addLabel(frame, u"Label49"_s, kOutputFolderLabel, 240, 960);
    m_unpackFolderBox = addPathBox(frame, u"Text6"_s, kUnpackFolderPrompt, 1200, 920, 7695);
    m_chooseUnpackFolderButton =
        ui::addButton(frame, u"Command22"_s, kChooseFolderButton, {9120, 880, 975, 300});

    // Both format boxes start ticked and cannot be unticked.
    QGroupBox* formats = ui::addGroup(frame, u"Frame14"_s, kFormatFrame, {240, 1440, 2175, 1215});
    m_pakFormatBox = addTickedBox(formats, u"Check7"_s, u"PAK"_s, 240, 360, 1695);
    m_modpakFormatBox = addTickedBox(formats, u"Check8"_s, u"MODPAK"_s, 240, 720, 1695);

    QGroupBox* versions =
        ui::addGroup(frame, u"Frame15"_s, kVersionFrame, {2640, 1440, 2175, kVersionFrameHeight});
    m_unpacker95Option = addToolOption(versions, u"Option3"_s, ToolSet::Set95, 360);
    m_unpacker96Option = addToolOption(versions, u"Option4"_s, ToolSet::Set96, 720);
    // The game's option sits below the two program sets, at 1080 twips.
    m_gameUnpackerOption = addToolOption(versions, u"Option9"_s, ToolSet::Game, 1080);

    ui::addLabel(frame, u"Label62"_s, u"注意：路径和文件名中不能含有中文和特殊符号！"_s, 5040, 1440,
                 QColor(255, 0, 0));
    // The "[!]" suffix on the button marks a frame with no tool found yet.
    m_unpackButton =
        ui::addButton(frame, u"Command25"_s, kUnpackButton + u"[!]"_s, {6960, 1800, 1455, 495});
    m_unpackStatus = ui::addLabel(frame, u"Label64"_s, QString(), 5040, 2520);
    m_unpackOpenFolderBox = addTickedBox(frame, u"Check5"_s, kOpenFolderWhenDone, 8160, 2520, 2055);
    // Both pickers and the button wait for detection, so nothing can start before a tool is known.
    disableUntilToolFound({m_chooseArchiveButton, m_chooseUnpackFolderButton, m_unpackButton});
}

void AssetToolsPanel::createPackFrame() {
    QGroupBox* frame = ui::addGroup(this, u"Frame13"_s, u"封包"_s, {120, 3360, 10335, 2895});
    ui::addLabel(frame, u"Label50"_s, u"选择目录："_s, 240, 435);
    m_packSourceBox = addPathBox(frame, u"Text7"_s, kPackSourcePrompt, 1200, 405, 7695);
    m_choosePackSourceButton =
        ui::addButton(frame, u"Command23"_s, kChooseFolderButton, {9120, 360, 975, 300});
    ui::addLabel(frame, u"Label51"_s, kOutputFolderLabel, 240, 915);
    m_packFolderBox = addPathBox(frame, u"Text8"_s, kPackFolderPrompt, 1200, 885, 5175);
    ui::addLabel(frame, u"Label95"_s, u"保存名字："_s, 6480, 915);
    m_saveNameBox = ui::addLineEdit(frame, u"Text19"_s, QString(), {7440, 885, 1455, 270});
    m_choosePackFolderButton =
        ui::addButton(frame, u"Command24"_s, kChooseFolderButton, {9120, 840, 975, 300});

    QGroupBox* formats = ui::addGroup(frame, u"Frame16"_s, kFormatFrame, {240, 1395, 2175, 1215});
    // PAK is the pack format chosen at start.
    m_pakOption = ui::addOption(formats, u"Option1"_s, u"PAK"_s, {120, 360, 1815, 255});
    m_pakOption->setChecked(true);
    m_modpakOption = ui::addOption(formats, u"Option2"_s, u"MODPAK"_s, {120, 720, 1935, 255});

    QGroupBox* versions =
        ui::addGroup(frame, u"Frame17"_s, kVersionFrame, {2640, 1395, 2175, kVersionFrameHeight});
    m_packer95Option = addToolOption(versions, u"Option7"_s, ToolSet::Set95, 360);
    m_packer96Option = addToolOption(versions, u"Option8"_s, ToolSet::Set96, 720);
    m_gamePackerOption = addToolOption(versions, u"Option10"_s, ToolSet::Game, 1080);

    ui::addLabel(frame, u"Label63"_s, u"注意：路径和文件夹名中不能含有中文和特殊符号！"_s, 5040,
                 1440, QColor(255, 0, 0));
    m_packButton =
        ui::addButton(frame, u"Command26"_s, kPackButton + u"[!]"_s, {6960, 1800, 1455, 495});
    m_packStatus = ui::addLabel(frame, u"Label65"_s, QString(), 5040, 2520);
    m_packOpenFolderBox = addTickedBox(frame, u"Check6"_s, kOpenFolderWhenDone, 8160, 2520, 2055);
    disableUntilToolFound({m_choosePackSourceButton, m_choosePackFolderButton, m_packButton});
}

void AssetToolsPanel::connectControls() {
    // Each click that unticks a format box is undone at once.
    connect(m_pakFormatBox, &QCheckBox::clicked, this, [this] { keepTicked(m_pakFormatBox); });
    connect(m_modpakFormatBox, &QCheckBox::clicked, this,
            [this] { keepTicked(m_modpakFormatBox); });
    // Either open-folder box drives both.
    connect(m_unpackOpenFolderBox, &QCheckBox::clicked, this,
            [this] { mirrorOpenFolder(m_unpackOpenFolderBox); });
    connect(m_packOpenFolderBox, &QCheckBox::clicked, this,
            [this] { mirrorOpenFolder(m_packOpenFolderBox); });

    connect(m_chooseArchiveButton, &QPushButton::clicked, this, &AssetToolsPanel::chooseArchive);
    connect(m_chooseUnpackFolderButton, &QPushButton::clicked, this,
            &AssetToolsPanel::chooseUnpackFolder);
    connect(m_unpackButton, &QPushButton::clicked, this, &AssetToolsPanel::startUnpack);
    // The job reports the tool's progress through these three signals; the panel only reacts to
    // them.
    connect(m_unpackJob, &assettools::ToolJob::toolRunning, this, &AssetToolsPanel::showUnpackBusy);
    connect(m_unpackJob, &assettools::ToolJob::toolEnded, this, &AssetToolsPanel::finishUnpack);
    connect(m_unpackJob, &assettools::ToolJob::toolFailed, this, &AssetToolsPanel::failUnpack);

    connect(m_choosePackSourceButton, &QPushButton::clicked, this,
            &AssetToolsPanel::choosePackSource);
    connect(m_choosePackFolderButton, &QPushButton::clicked, this,
            &AssetToolsPanel::choosePackFolder);
    connect(m_packButton, &QPushButton::clicked, this, &AssetToolsPanel::startPack);
    connect(m_packJob, &assettools::ToolJob::toolRunning, this, &AssetToolsPanel::showPackBusy);
    connect(m_packJob, &assettools::ToolJob::toolEnded, this, &AssetToolsPanel::finishPack);
    connect(m_packJob, &assettools::ToolJob::toolFailed, this, &AssetToolsPanel::failPack);
}

void AssetToolsPanel::openPanel() {
    // raise brings this panel to the front of the stacked panels.
    raise();
    // The game's tools come and go with its updates.
    m_gameFolder.reread();
    detectToolSets();
}

void AssetToolsPanel::reloadForNewGameFolder() {
    detectGameTools();
}

// A missing tool changes nothing: detection never takes back what an earlier
// opening found.
void AssetToolsPanel::detectToolSets() {
    // Each found tool becomes the checked option, so the last found in the order wins; with only
    // the 95 unpacker present, 95 is selected.
    for (const Tool tool : assettools::kDetectionOrder)
        if (m_files.FileExists(m_places.findFile(assettools::toolPath(tool))))
            enableFoundTool(tool);
    // The game's tools are handled after the program's sets, so a found game tool ends up checked.
    detectGameTools();
}

// The game's own tools come last, so that they end up selected: they are the
// ones made for the game in the folder. Unlike the program's sets they belong
// to the folder, so a folder without them takes the option back.
void AssetToolsPanel::detectGameTools() {
    const auto& installation = m_gameFolder.installation();
    // Without an installation, meaning no folder chosen, the game options are left as they are.
    if (!installation)
        return;
    for (const ToolKind kind : {ToolKind::Unpacker, ToolKind::Packer}) {
        const game::AssetTool tool =
            kind == ToolKind::Unpacker ? installation->unpacker() : installation->packer();
        // A game tool found in one folder but not the next is withdrawn here.
        if (tool.found)
            enableFoundTool({ToolSet::Game, kind});
        else
            withdrawGameTool(kind);
    }
}

// The option greys with "[!]"; when it was the selected one, the program's
// set that detection would choose takes its place, and with none found the
// frame waits for a tool as it did before any was found.
void AssetToolsPanel::withdrawGameTool(ToolKind kind) {
    QRadioButton* option = optionFor({ToolSet::Game, kind});
    // An option already showing the missing caption is left alone, so a second withdrawal changes
    // no selection.
    if (option->text() == assettools::missingCaption(ToolSet::Game))
        return;
    option->setText(assettools::missingCaption(ToolSet::Game));
    option->setEnabled(false);
    // When another option was selected, that selection stays.
    if (!option->isChecked())
        return;
    // A selected option of an exclusive group cannot be cleared otherwise.
    option->setAutoExclusive(false);
    option->setChecked(false);
    option->setAutoExclusive(true);
    // 96 is tried before 95, matching the preference detection gives.
    for (const ToolSet set : {ToolSet::Set96, ToolSet::Set95}) {
        if (QRadioButton* other = optionFor({set, kind});
            other->text() == assettools::foundCaption(set)) {
            other->setChecked(true);
            return;
        }
    }
    // With no program set found, the frame goes back to its start state: pickers and button off,
    // "[!]" on the button.
    if (kind == ToolKind::Unpacker) {
        disableUntilToolFound({m_chooseArchiveButton, m_chooseUnpackFolderButton, m_unpackButton});
        m_unpackButton->setText(kUnpackButton + u"[!]"_s);
    } else {
        disableUntilToolFound({m_choosePackSourceButton, m_choosePackFolderButton, m_packButton});
        m_packButton->setText(kPackButton + u"[!]"_s);
    }
}

// A frame whose options were all withdrawn while its job ran stays waiting.
bool AssetToolsPanel::anyToolSelected(ToolKind kind) const {
    // Used on restore, since a withdrawal during a run may leave a frame with nothing checked.
    for (const ToolSet set : {ToolSet::Set95, ToolSet::Set96, ToolSet::Game})
        if (optionFor({set, kind})->isChecked())
            return true;
    return false;
}

void AssetToolsPanel::enableFoundTool(Tool tool) {
    QRadioButton* option = optionFor(tool);
    // Switching the caption is what records the tool as found.
    option->setText(assettools::foundCaption(tool.set));
    option->setEnabled(true);
    // Checking one radio button unchecks its auto-exclusive siblings in the same group box.
    option->setChecked(true);
    if (tool.kind == ToolKind::Unpacker) {
        m_chooseArchiveButton->setEnabled(true);
        m_chooseUnpackFolderButton->setEnabled(true);
        // The "[!]" suffix is dropped from the button once any tool of its kind is found.
        m_unpackButton->setText(kUnpackButton);
        m_unpackButton->setEnabled(true);
    } else {
        m_choosePackSourceButton->setEnabled(true);
        m_choosePackFolderButton->setEnabled(true);
        m_packButton->setText(kPackButton);
        m_packButton->setEnabled(true);
    }
}

// Maps a set and kind to its option; Game, like any other unlisted value, falls to the last
// return.
QRadioButton* AssetToolsPanel::optionFor(Tool tool) const {
    const bool unpacker = tool.kind == ToolKind::Unpacker;
    switch (tool.set) {
    case ToolSet::Set95:
        return unpacker ? m_unpacker95Option : m_packer95Option;
    case ToolSet::Set96:
        return unpacker ? m_unpacker96Option : m_packer96Option;
    case ToolSet::Game:
        break;
    }
    return unpacker ? m_gameUnpackerOption : m_gamePackerOption;
}

// The tool of the selected option, without arguments; an empty one when no
// option is selected. The game's tools run in their own folder, as the game's
// are made to, and are watched under their own name; the program's sets as
// they always were. The game's option reads the folder chosen now, which
// may lie elsewhere than the one detection saw: its tool is then where this
// folder would hold it.
assettools::ToolRun AssetToolsPanel::selectedTool(ToolKind kind) const {
    // A checked program set is located through the program's places, with no arguments, working
    // folder or watched name.
    for (const ToolSet set : {ToolSet::Set95, ToolSet::Set96})
        if (optionFor({set, kind})->isChecked())
            return {m_places.findFile(assettools::toolPath({set, kind})), {}, {}, {}};
    // The game's option is offered only once a folder is chosen.
    const auto& installation = m_gameFolder.installation();
    // An empty run passes refusedForMissingTool, which only checks programs that have a path.
    if (!optionFor({ToolSet::Game, kind})->isChecked() || !installation)
        return {};
    const game::AssetTool tool =
        kind == ToolKind::Unpacker ? installation->unpacker() : installation->packer();
    // The 2014 layout has no place for the game's tools; its platform folder
    // is where a player would look.
    const QString path = tool.path.isEmpty()
                             ? files::join(installation->platformFolder(), tool.processName)
                             : tool.path;
    return {path, {}, tool.folder(), tool.processName};
}

// A tool that went away since the panel found it is named, so the player knows
// what is missing rather than guessing why it "could not start".
bool AssetToolsPanel::refusedForMissingTool(ToolKind kind, const assettools::ToolRun& tool) {
    // An empty path is not refused here, and an existing file is not either.
    if (tool.program.isEmpty() || m_files.FileExists(tool.program))
        return false;
    // Native separators make the message show the path as the player's file system writes it.
    const QString path = QDir::toNativeSeparators(tool.program);
    if (kind == ToolKind::Unpacker) {
        setStatus(m_unpackStatus, kUnpackFailed);
        m_dialogs.ShowMessage(kUnpackerNotFound.arg(path));
    } else {
        setStatus(m_packStatus, kPackFailed);
        m_dialogs.ShowMessage(kPackerNotFound.arg(path));
    }
    return true;
}

void AssetToolsPanel::enableIfFound(QRadioButton* option, ToolSet set) {
    // Only a found caption re-enables an option, so withdrawn or never-found options stay greyed
    // after a run.
    if (option->text() == assettools::foundCaption(set))
        option->setEnabled(true);
}

// Both formats are always accepted; the boxes only say so.
void AssetToolsPanel::keepTicked(QCheckBox* box) {
    // The click has already unticked the box; ticking it again undoes that.
    box->setChecked(true);
}

// The two open-folder boxes are one setting shown in both frames.
void AssetToolsPanel::mirrorOpenFolder(QCheckBox* clicked) {
    const Qt::CheckState state = clicked->checkState();
    // A partial state is never copied to the other box.
    if (state == Qt::PartiallyChecked)
        return;
    // setCheckState emits no clicked signal, so setting both boxes, the clicked one included,
    // cannot loop back here.
    m_unpackOpenFolderBox->setCheckState(state);
    m_packOpenFolderBox->setCheckState(state);
}

void AssetToolsPanel::chooseArchive() {
    // Cancelling the picker leaves the box as it was, prompt included.
    if (const auto file = m_dialogs.PickFile(kArchiveFilters, kArchivePickerTitle))
        m_archiveBox->setText(*file);
}

void AssetToolsPanel::chooseUnpackFolder() {
    // Picking "D:\Mods" puts the path of the "unpacker" folder inside it into the box.
    if (const auto folder = m_dialogs.PickFolder(kUnpackFolderPickerTitle))
        m_unpackFolderBox->setText(assettools::unpackOutputFolder(*folder));
}

void AssetToolsPanel::startUnpack() {
    // The archive is checked before the output folder, so only the first missing choice is
    // reported.
    if (m_archiveBox->text() == kArchivePrompt) {
        m_dialogs.ShowMessage(kChooseFileMessage);
        return;
    }
    if (m_unpackFolderBox->text() == kUnpackFolderPrompt) {
        m_dialogs.ShowMessage(kChooseFolderMessage);
        return;
    }
    assettools::ToolRun tool = selectedTool(ToolKind::Unpacker);
    // The tool is checked before the output folder is made, so a refused run creates nothing.
    if (refusedForMissingTool(ToolKind::Unpacker, tool))
        return;
    // The output folder is made before the tool runs.
    m_files.MakeFolder(m_unpackFolderBox->text());
    // The unpacker gets the archive first, then the output folder.
    tool.arguments = {m_archiveBox->text(), m_unpackFolderBox->text()};
    m_unpackJob->start(tool);
}

void AssetToolsPanel::showUnpackBusy() {
    setStatus(m_unpackStatus, kUnpacking);
    // The options are greyed too, so the selected tool cannot change while the job runs.
    for (QWidget* control : std::initializer_list<QWidget*>{
             m_archiveBox, m_chooseArchiveButton, m_unpackFolderBox, m_chooseUnpackFolderButton,
             m_pakFormatBox, m_modpakFormatBox, m_unpacker95Option, m_unpacker96Option,
             m_gameUnpackerOption, m_unpackButton})
        control->setEnabled(false);
}

void AssetToolsPanel::restoreUnpackFrame() {
    // The boxes, pickers and format boxes come back at once; the options come back through
    // enableIfFound.
    for (QWidget* control : std::initializer_list<QWidget*>{
             m_archiveBox, m_chooseArchiveButton, m_unpackFolderBox, m_chooseUnpackFolderButton,
             m_pakFormatBox, m_modpakFormatBox})
        control->setEnabled(true);
    enableIfFound(m_unpacker95Option, ToolSet::Set95);
    enableIfFound(m_unpacker96Option, ToolSet::Set96);
    enableIfFound(m_gameUnpackerOption, ToolSet::Game);
    // With no option checked, the pickers and button are greyed again, like a frame with no tool
    // yet.
    if (!anyToolSelected(ToolKind::Unpacker)) {
        disableUntilToolFound({m_chooseArchiveButton, m_chooseUnpackFolderButton, m_unpackButton});
        return;
    }
    // The pickers were enabled above, so only the button is left to re-enable.
    m_unpackButton->setEnabled(true);
}

void AssetToolsPanel::finishUnpack() {
    setStatus(m_unpackStatus, kUnpacked);
    restoreUnpackFrame();
    if (m_unpackOpenFolderBox->isChecked())
        m_processes.OpenFolderWindow(m_unpackFolderBox->text() + QDir::separator());
}

// A tool that failed leaves no output worth opening.
void AssetToolsPanel::failUnpack(bool exited, int exitCode) {
    setStatus(m_unpackStatus, kUnpackFailed);
    restoreUnpackFrame();
    m_dialogs.ShowMessage(failureMessage(ToolKind::Unpacker, exited, exitCode));
}

void AssetToolsPanel::choosePackSource() {
    if (const auto folder = m_dialogs.PickFolder(kPackSourcePickerTitle))
        m_packSourceBox->setText(*folder);
}

void AssetToolsPanel::choosePackFolder() {
    if (const auto folder = m_dialogs.PickFolder(kPackFolderPickerTitle))
        m_packFolderBox->setText(assettools::packOutputFolder(*folder));
}

void AssetToolsPanel::startPack() {
    const QString sourceFolder = m_packSourceBox->text();
    const QString outputFolder = m_packFolderBox->text();
    // Either folder still showing its prompt gets the same message.
    if (sourceFolder == kPackSourcePrompt || outputFolder == kPackFolderPrompt) {
        m_dialogs.ShowMessage(kChooseFolderMessage);
        return;
    }
    // Only an empty name is refused; a name of blanks passes.
    if (m_saveNameBox->text().isEmpty()) {
        m_dialogs.ShowMessage(kEnterSaveNameMessage);
        return;
    }
    assettools::ToolRun tool = selectedTool(ToolKind::Packer);
    // The check comes before the name box is changed or any file is renamed, so a refused run
    // leaves both untouched.
    if (refusedForMissingTool(ToolKind::Packer, tool))
        return;
    if (m_pakOption->isChecked()) {
        // The box is overwritten, so "MyMod" becomes "MyMod.pak" and stays so after the run.
        m_saveNameBox->setText(assettools::withArchiveExtension(m_saveNameBox->text(),
                                                                assettools::ArchiveFormat::Pak));
    } else if (m_modpakOption->isChecked()) {
        m_saveNameBox->setText(assettools::withArchiveExtension(m_saveNameBox->text(),
                                                                assettools::ArchiveFormat::Modpak));
        // Only MODPAK renames a description file in the source folder, and it does so before the
        // tool runs.
        renameDescriptionFile(sourceFolder);
    }
    // The output box ends with a separator, so "D:\Out\" plus "MyMod.pak" gives
    // "D:\Out\MyMod.pak".
    tool.arguments = {sourceFolder, outputFolder + m_saveNameBox->text()};
    // The output folder goes to the job with the tool; finishPack itself opens nothing.
    m_packJob->start(tool, outputFolder);
}

// A MODPAK carries its description as "pak.modinfo". The rename never replaces
// a file, so an existing "pak.modinfo" is kept and nothing is lost.
void AssetToolsPanel::renameDescriptionFile(const QString& sourceFolder) {
    const QString name = assettools::descriptionFileToRename(
        m_files.ListFiles(files::join(sourceFolder, u"*.modinfo"_s)));
    // An empty name means nothing to rename, or a correctly named file already there.
    if (!name.isEmpty())
        m_files.MoveEntry(files::join(sourceFolder, name),
                          files::join(sourceFolder, assettools::kPackedDescriptionName));
}

void AssetToolsPanel::showPackBusy() {
    setStatus(m_packStatus, kPacking);
    // As in the unpack frame, the options are greyed so the selected packer cannot change mid-run.
    for (QWidget* control : std::initializer_list<QWidget*>{
             m_packSourceBox, m_choosePackSourceButton, m_packFolderBox, m_choosePackFolderButton,
             m_pakOption, m_modpakOption, m_packer95Option, m_packer96Option, m_gamePackerOption,
             m_packButton})
        control->setEnabled(false);
}

void AssetToolsPanel::restorePackFrame() {
    for (QWidget* control :
         std::initializer_list<QWidget*>{m_packSourceBox, m_choosePackSourceButton, m_packFolderBox,
                                         m_choosePackFolderButton, m_pakOption, m_modpakOption})
        control->setEnabled(true);
    // Withdrawn or never-found packer options stay greyed.
    enableIfFound(m_packer95Option, ToolSet::Set95);
    enableIfFound(m_packer96Option, ToolSet::Set96);
    enableIfFound(m_gamePackerOption, ToolSet::Game);
    // A frame left with no checked packer waits for detection again.
    if (!anyToolSelected(ToolKind::Packer)) {
        disableUntilToolFound({m_choosePackSourceButton, m_choosePackFolderButton, m_packButton});
        return;
    }
    m_packButton->setEnabled(true);
}

void AssetToolsPanel::finishPack() {
    // Unlike finishUnpack, no folder is opened here.
    setStatus(m_packStatus, kPacked);
    restorePackFrame();
}

void AssetToolsPanel::failPack(bool exited, int exitCode) {
    setStatus(m_packStatus, kPackFailed);
    // The frame is restored before the message is shown.
    restorePackFrame();
    m_dialogs.ShowMessage(failureMessage(ToolKind::Packer, exited, exitCode));
}
