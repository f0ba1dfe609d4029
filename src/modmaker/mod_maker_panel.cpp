/*
 * Builds a form of text fields, an editable game-version combo box, an open-folder check box and a
 * generate button, placed in twips, and on a click turns the typed fields into a new MOD folder
 * holding a description file. The click first reads the boxes into modmaker::ModFields and runs
 * the modmaker checks. It then gets an installation from the shared game folder and picks
 * _metadata or a .modinfo by that installation's layout. It asks before replacing any metadata
 * already there, then creates the folder and writes the file. The game folder is reread when the
 * panel opens and after every write attempt, so its layout and MOD lists stay current.
 */
#include "modmaker/mod_maker_panel.h"

#include "game/mod_metadata.h"
#include "platform/desktop/dialogs.h"
#include "platform/desktop/file_system.h"
#include "platform/desktop/processes.h"
#include "platform/files/paths.h"
#include "ui/controls.h"
#include "ui/labels.h"
#include "ui/twips.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

const QString kGenerated = u"一键生成完成！"_s;
const QString kFolderFailed = u"生成失败，无法创建MOD文件夹！请检查游戏路径下的mods文件夹。"_s;
const QString kFileFailed = u"生成失败，无法写入MOD说明文件！请检查MOD名称能否用作文件名。"_s;
// Takes the folder name as %1 and the file name of the first metadata file found as %2; a yes
// moves every found file to the trash.
const QString kReplaceMetadata =
    u"文件夹「%1」中已经有MOD信息文件“%2”。\r\n\r\n"
    u"生成会用新填写的内容替换它，原有的name、priority、requires、tags等信息都会丢失，"
    u"依赖这个MOD的其他MOD可能因此无法载入。原文件会移到回收站。\r\n\r\n是否替换？"_s;

// Rows of the field column, in twips.
constexpr int kCaptionLeft = 240;
// Each row has a caption from 240 to 1800, a field from 1860 to 5220 and a hint from 5340 to
// 10440, with gaps of 60 and 120 twips between them.
constexpr int kCaptionWidth = 1560;
constexpr int kFieldLeft = 1860;
constexpr int kFieldWidth = 3360;
constexpr int kHintLeft = 5340;
constexpr int kHintWidth = 5100;
constexpr int kRowHeight = 330;

// The place of a row's field.
twips::Rect fieldAt(int top) {
    return {kFieldLeft, top, kFieldWidth, kRowHeight};
}

// The caption right-aligned before a row's field, the hint after it.
void addRowLabels(QWidget* parent, int top, const QString& caption, const QString& hint) {
    QLabel* captionLabel =
        ui::addLabel(parent, QString(), caption, {kCaptionLeft, top, kCaptionWidth, kRowHeight});
    // Right-aligning ends every caption at 1800, whatever its length, so all captions sit flush
    // against the field column at 1860.
    captionLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ui::addLabel(parent, QString(), hint, {kHintLeft, top, kHintWidth, kRowHeight});
}

} // namespace

ModMakerPanel::ModMakerPanel(Dialogs& dialogs, Processes& processes, FileSystem& fileSystem,
                             game::GameFolder& gameFolder, QWidget* parent)
    : ui::Panel(u"Frame23"_s, parent)
    , m_dialogs(dialogs)
    , m_processes(processes)
    , m_files(fileSystem)
    , m_gameFolder(gameFolder) {
    createControls();
    connectControls();
}

void ModMakerPanel::createControls() {
    createFields();
    createNotes();
}

void ModMakerPanel::createFields() {
    // Only the folder-name row has a second hint line, at 570, so the next row starts at 960
    // instead of 750; the rows after it are 450 twips apart.
    m_folderNameBox = ui::addLineEdit(this, u"Text11"_s, QString(), fieldAt(300));
    addRowLabels(this, 300, u"文件夹名称："_s,
                 u"（*）可以使用中文，对修改本身和开服等不会有影响"_s);
    ui::addLabel(this, QString(), u"但推荐使用英文，封包程式不支持中文名字的文件夹"_s,
                 {kHintLeft, 570, kHintWidth, kRowHeight});

    m_modNameBox = ui::addLineEdit(this, u"Text12"_s, QString(), fieldAt(960));
    addRowLabels(this, 960, u"MOD名称："_s, u"（*）可随便填，但不要和其他MOD重复"_s);

    m_gameVersionBox = new QComboBox(this);
    m_gameVersionBox->setObjectName(u"Combo2"_s);
    m_gameVersionBox->setEditable(true);
    // Typed text is used as it stands and never joins the list.
    m_gameVersionBox->setInsertPolicy(QComboBox::NoInsert);
    // The list offers the known version names, but because the box is editable currentText()
    // returns whatever was typed, even a version not in the list.
    m_gameVersionBox->addItems(game::versionNames());
    twips::place(m_gameVersionBox, fieldAt(1410));
    addRowLabels(this, 1410, u"游戏版本："_s,
                 u"（*）选择MOD支持的游戏版本，如果没有则需要自己写"_s);

    // The path starts as "."; firstFailedCheck also turns an empty path into "." and
    // onGenerateClicked writes that value back into this box.
    m_pathBox = ui::addLineEdit(this, u"Text13"_s, u"."_s, fieldAt(1860));
    addRowLabels(this, 1860, u"修改路径："_s, u"如果不懂，不要修改此项"_s);

    m_dependenciesBox = ui::addLineEdit(this, u"Text14"_s, QString(), fieldAt(2310));
    addRowLabels(this, 2310, u"前置MOD："_s, u"如果不懂，不要填写此项"_s);
    m_authorBox = ui::addLineEdit(this, u"Text15"_s, QString(), fieldAt(2760));
    addRowLabels(this, 2760, u"MOD作者："_s, u"可以不填写此项"_s);
    m_modVersionBox = ui::addLineEdit(this, u"Text16"_s, QString(), fieldAt(3210));
    addRowLabels(this, 3210, u"MOD版本："_s, u"可以不填写此项"_s);
    m_descriptionBox = ui::addLineEdit(this, u"Text17"_s, QString(), fieldAt(3660));
    addRowLabels(this, 3660, u"MOD说明："_s, u"可以不填写此项"_s);
    m_supportUrlBox = ui::addLineEdit(this, u"Text18"_s, QString(), fieldAt(4110));
    addRowLabels(this, 4110, u"MOD支持URL："_s,
                 u"发布或更新或支持网站的链接(URL)，可以不填写此项"_s);
}

void ModMakerPanel::createNotes() {
    ui::addLabel(this, QString(), u"特别注意：除文件夹名称外，其他项不得使用英文外的文字！"_s,
                 {kCaptionLeft, 4680, 7200, 300}, Qt::red);
    const QString notes[] = {
        u"本MOD制作功能是一键生成MOD基本模块用，适合经常制作MOD和新手来使用"_s,
        u"生成会存在于游戏路径的mods文件夹中，请到此寻找你填写的名称的文件夹"_s,
        u"生成后，将修改好的文件(注意文件夹)放于该文件夹然后打开游戏即可生效"_s,
    };
    // The three notes land at 5100, 5430 and 5760, stepping by the row height below the red note
    // at 4680.
    int top = 5100;
    for (const QString& note : notes) {
        ui::addLabel(this, QString(), note, {kCaptionLeft, top, 7200, 300}, Qt::blue);
        top += 330;
    }

    // The check box and the button share a column at 7800, to the right of the notes.
    m_openFolderBox =
        ui::addCheckBox(this, u"Check24"_s, u"生成后打开该文件夹"_s, {7800, 4680, 2640, 300});
    m_generateButton =
        ui::addButton(this, u"Command39"_s, u"一 键 生 成"_s, {7800, 5100, 1800, 615});
    ui::addLabel(this, QString(), u"测试版"_s, {9720, 5280, 720, 300}, Qt::gray);
}

void ModMakerPanel::connectControls() {
    // Only the button is connected; the check box is read when generating succeeds.
    connect(m_generateButton, &QPushButton::clicked, this, &ModMakerPanel::onGenerateClicked);
}

void ModMakerPanel::openPanel() {
    // The layout decides which file the fields go into; the player may have
    // updated the game meanwhile.
    m_gameFolder.reread();
    raise();
}

void ModMakerPanel::onGenerateClicked() {
    // Not const, because firstFailedCheck may set an empty path to "."; the content written later
    // uses that value.
    modmaker::ModFields fields = typedFields();
    // Which file the fields go into decides what they may hold; without a
    // folder yet, the 2014 rules are asked before the folder is.
    const QString failedCheck =
        modmaker::firstFailedCheck(fields, m_gameFolder.layoutOr(game::Layout::Beta2014));
    // The corrected path shows in the box even when a check fails; the comparison avoids setting
    // text that has not changed.
    if (m_pathBox->text() != fields.path)
        m_pathBox->setText(fields.path);
    if (!failedCheck.isEmpty()) {
        m_dialogs.ShowMessage(failedCheck);
        return;
    }
    // This may ask the user for the game folder; an empty result ends the click with nothing
    // written.
    const auto installation = m_gameFolder.installationOrAsk(m_dialogs);
    if (!installation)
        return;
    const game::Installation& game = *installation;
    // The layout is known only at this point, so today's folder-name rule runs here and not in
    // firstFailedCheck; for the older layout the test is an empty text and passes.
    const bool today = game.layout() == game::Layout::Today;
    if (const QString refused =
            today ? modmaker::todaysFolderNameCheck(fields.folderName) : QString();
        !refused.isEmpty()) {
        m_dialogs.ShowMessage(refused);
        return;
    }
    const QString modFolder = modmaker::modFolderPath(game.modsFolder(), fields.folderName);
    // Today's game reads _metadata (else .metadata); the old layout keeps its
    // .modinfo.
    const QString file = today ? modmaker::metadataFilePath(modFolder)
                               : modmaker::modinfoFilePath(modFolder, fields.modName);
    // For today's layout every name in game::kMetadataFileNames is tested, not only the file about
    // to be written; for the older layout only the .modinfo that would be overwritten is tested.
    if (!mayReplaceMetadata(fields.folderName,
                            today ? todaysMetadataFiles(modFolder) : QStringList{file}))
        return;
    // The content matches the chosen file: UTF-8 JSON for _metadata, code page 936 text for
    // .modinfo.
    const QString failure = writeSkeleton(modFolder, file,
                                          today ? modmaker::metadataFileContent(fields)
                                                : modmaker::modinfoFileContent(fields));
    m_gameFolder.reread(); // a MOD folder may have been made
    if (!failure.isEmpty()) {
        m_dialogs.ShowMessage(failure);
        return;
    }
    m_dialogs.ShowMessage(kGenerated);
    // The folder opens only on success, after the success message has been shown.
    if (m_openFolderBox->isChecked())
        m_processes.OpenFolderWindow(modFolder + QDir::separator());
}

modmaker::ModFields ModMakerPanel::typedFields() const {
    // Each box is read as it stands, without trimming; the version comes from currentText(), so
    // typed text counts.
    return {
        .folderName = m_folderNameBox->text(),
        .modName = m_modNameBox->text(),
        .gameVersion = m_gameVersionBox->currentText(),
        .path = m_pathBox->text(),
        .dependencies = m_dependenciesBox->text(),
        .author = m_authorBox->text(),
        .modVersion = m_modVersionBox->text(),
        .description = m_descriptionBox->text(),
        .supportUrl = m_supportUrlBox->text(),
    };
}

// The metadata files the game would read in a folder of today's layout.
QStringList ModMakerPanel::todaysMetadataFiles(const QString& modFolder) {
    // One path per name, in the order of game::kMetadataFileNames; the files need not exist.
    QStringList files;
    for (const QString& name : game::kMetadataFileNames)
        files << files::join(modFolder, name);
    return files;
}

// An installed MOD's metadata carries what the game and other MODs rely on
// (its name, load order, requirements): it is replaced only when the user
// says so, and then into the trash.
bool ModMakerPanel::mayReplaceMetadata(const QString& folderName, const QStringList& files) {
    QStringList present;
    for (const QString& file : files)
        if (QFileInfo(file).isFile())
            present << file;
    // When none of the files exists nothing is asked and the write may go ahead.
    if (present.isEmpty())
        return true;
    // The message names only the first file found; a no keeps all the files and the caller writes
    // nothing.
    if (!m_dialogs.AskYesNo(
            kReplaceMetadata.arg(folderName, QFileInfo(present.first()).fileName())))
        return false;
    // Every file found is moved to the trash, including ones other than the file about to be
    // written.
    for (const QString& file : present)
        m_files.MoveToTrash(file);
    return true;
}

QString ModMakerPanel::writeSkeleton(const QString& modFolder, const QString& file,
                                     const QByteArray& content) {
    // An existing folder is used as it is.
    m_files.MakeFolder(modFolder);
    // The folder is tested afterwards instead of MakeFolder's result, so an existing folder and a
    // newly made one both pass, while a plain file of that name fails.
    if (!QFileInfo(modFolder).isDir())
        return kFolderFailed;
    // writeFile goes through QSaveFile, so a failed write leaves no partial description, though
    // the folder made above stays.
    if (!modmaker::writeFile(file, content))
        return kFileFailed;
    return QString();
}
