#pragma once

#include "backup/save_transactions.h"
#include "game/game_folder.h"

#include "ui/panel.h"
#include <QDateTime>
#include <QList>

class Dialogs;
class Processes;
class FileSystem;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class SavedSettings;

// The object names of the panel's controls that the issues added, shared
// with its tests.
namespace backup {
inline const QString kAutoBackupBox = QStringLiteral("Check25"); // "启动游戏前自动备份存档"
} // namespace backup

// Frame11: copies of the save data (player, universe and, on request, mods)
// kept as sub-folders of Backup at the game root. A restore replaces each
// folder the entry holds where the game keeps it (the game folder in the 2014
// layout, storage and the MOD folder today), after moving the saves it
// replaces into an entry of their own, so it can be undone. An entry holds
// the same three folders in both layouts, so it can be restored into either.
// Deleted entries go to the trash. The list shows whatever folders lie in
// Backup, so it is rebuilt from disk after every action. Today's game also
// keeps copies of its own (.bakN beside each character, .fail in the
// universe); Command91 opens the window that brings one of them back.
class BackupPanel : public ui::Panel {
    Q_OBJECT
public:
    BackupPanel(Dialogs& dialogs, Processes& processes, FileSystem& fileSystem,
                const QString& journalFolder, SavedSettings& settings, game::GameFolder& gameFolder,
                QWidget* parent = nullptr);

    // The menu button's action: with a game folder chosen, reads it again,
    // rebuilds the list and brings the panel to the front; otherwise only
    // says so.
    void openPanel() override;
    void reloadForNewGameFolder() override { openPanel(); }

private:
    void createControls();
    void createBackupSide();
    void createRestoreSide();
    void connectControls();

    void onBackupClicked();
    void onRestoreClicked();
    void onDeleteClicked();
    void onGameCopiesClicked();
    void mirrorChoice(const QCheckBox* parentBox, const QList<QCheckBox*>& children);

    QList<backup::SavePart> chosenParts(const game::Installation& game) const;
    bool anythingToBackUp(const game::Installation& game) const;
    // Makes the entry entryName of the chosen save folders, staged and renamed
    // into place when whole; the message for the user when it failed, else
    // empty.
    QString makeBackup(const game::Installation& game, const QString& entryName,
                       const QDateTime& time);
    // A name the user typed that the backup refuses, with the message; empty
    // when the name is good.
    QString refusedNameMessage(const QString& customName) const;
    // Replaces the saves with the entry's; tells the user what failed.
    bool restoreEntry(const game::Installation& game, const QString& entry);
    void saveAutoBackupChoice();
    QString selectedEntry() const;

    Dialogs& m_dialogs;
    Processes& m_processes;
    FileSystem& m_files;
    const QString m_journalFolder;
    SavedSettings& m_settings;
    game::GameFolder& m_gameFolder;

    QCheckBox* m_playerBox = nullptr;
    QList<QCheckBox*> m_playerParts;
    QCheckBox* m_universeBox = nullptr;
    QList<QCheckBox*> m_universeParts;
    QCheckBox* m_modsBox = nullptr;
    QCheckBox* m_autoBackupBox = nullptr;
    QLineEdit* m_nameBox = nullptr;
    QPushButton* m_backupButton = nullptr;
    QLabel* m_backupStatus = nullptr;

    QListWidget* m_entryList = nullptr;
    QPushButton* m_restoreButton = nullptr;
    QPushButton* m_deleteButton = nullptr;
    QPushButton* m_gameCopiesButton = nullptr;
    QLabel* m_restoreStatus = nullptr;
};
