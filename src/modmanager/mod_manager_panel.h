#pragma once

#include "game/game_folder.h"

#include "ui/panel.h"

class Dialogs;
class Processes;
class FileSystem;

// The object names of the panel's controls, shared with its tests.
namespace modmanager {
inline const QString kEnabledList = QStringLiteral("List4");
inline const QString kDisabledList = QStringLiteral("List5");
inline const QString kDisableButton = QStringLiteral("Command17"); // "停用>>"
inline const QString kEnableButton = QStringLiteral("Command18");  // "<<启用"
inline const QString kDeleteButton = QStringLiteral("Command19");  // ">删除<"
inline const QString kInstallButton = QStringLiteral("Command90"); // "安装MOD..."
// Asked when a download of the built-in browser is a MOD archive.
inline const QString kInstallDownloadedQuestion = QStringLiteral("下载完成，是否安装到游戏？");
// What the selected MOD says about itself (today's layout only).
inline const QString kDetailsLabel = QStringLiteral("ModDetails");
// Shown when disable or delete is asked of a Workshop item.
inline const QString kWorkshopReadOnly =
    QStringLiteral("该MOD来自Steam创意工坊，由Steam管理，无法在这里停用或删除。"
                   "如不想载入它，请在Steam中取消订阅。");
} // namespace modmanager

class QLabel;
class QListWidget;
class QPushButton;

// The installed MODs: the enabled ones in the game's MOD folders (today every
// asset directory of sbinit.config but the game's own assets, a caption over
// each when there are several), the disabled ones in modsbak beside them. Disable and enable move a
// MOD between the two, delete removes it; after every action both lists are read again from disk,
// so they always show what really happened. In today's layout the enabled
// list also shows the Workshop items of the Steam library, which the game
// loads too; Steam owns them, so they are never moved or deleted. Selecting an
// entry shows its metadata above the lists.
class ModManagerPanel : public ui::Panel {
    Q_OBJECT
public:
    ModManagerPanel(Dialogs& dialogs, Processes& processes, FileSystem& fileSystem,
                    const QString& journalFolder, game::GameFolder& gameFolder,
                    QWidget* parent = nullptr);

    // The menu button's action: reads the game folder and both lists and
    // brings the panel to the front, or, with no game folder chosen, only
    // asks for one.
    void openPanel() override;
    void reloadForNewGameFolder() override { refreshModLists(); }

    // Installs the MODs of downloaded archives or .pak files, one question
    // each, then reads the lists again with the new MODs selected.
    void installFiles(const QStringList& files);
    // A finished download of the built-in browser: when it is a file the
    // install takes, asks whether to install it (the file stays in the
    // download folder either way) and answers true; otherwise false.
    bool offerDownload(const QString& savedPath);

protected:
    // Files dropped on either list are installed.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createControls();
    void connectControls();

    void refreshModLists();
    void showNotesFor(game::Layout layout);
    void fillList(QListWidget* list, const QString& folder, game::Layout layout);
    void addEntries(QListWidget* list, const QString& folder, game::Layout layout);
    void addWorkshopItems(const game::Installation& game);
    void showDetails(QListWidget* list);
    bool refusedForWorkshop(const QListWidget* list);
    void keepSingleSelection(QListWidget* changed, QListWidget* other);
    void disableMod();
    void enableMod();
    void deleteMod();
    bool refusedWhileGameRuns(const game::Installation& game);
    // Finishes what an earlier run left unfinished on this game folder, and
    // says what it found.
    void recoverUnfinished(const game::Installation& game);
    void moveEntry(const game::Installation& game, const QString& fromFolder, const QString& name,
                   const QString& toFolder, const QString& failureHeading, const QString& title);
    void deleteEntry(const game::Installation& game, const QString& folder, const QString& name);
    void pickAndInstall();
    void selectEntries(const QStringList& names);

    Dialogs& m_dialogs;
    Processes& m_processes;
    FileSystem& m_files;
    const QString m_journalFolder;
    game::GameFolder& m_gameFolder;

    QListWidget* m_enabledList = nullptr;
    QListWidget* m_disabledList = nullptr;
    QPushButton* m_disableButton = nullptr;
    QPushButton* m_enableButton = nullptr;
    QPushButton* m_deleteButton = nullptr;
    QPushButton* m_installButton = nullptr;
    QLabel* m_details = nullptr;
    QLabel* m_backupAdvice = nullptr; // Label40
    QLabel* m_checkNote = nullptr;    // Label68
};
