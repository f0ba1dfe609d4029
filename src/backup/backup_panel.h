#pragma once

#include "game/game_installation.h"

#include "ui/panel.h"
#include <QList>

class DesktopServices;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// Frame11: copies of the save data (player, universe and, on request, mods)
// kept as sub-folders of Backup at the game root, restored by merging them
// back where the game keeps them: over the game folder in the 2014 layout,
// into storage and the MOD folder today. An entry holds the same three
// folders in both layouts, so it can be restored into either. The list shows
// whatever folders lie in Backup, so it is rebuilt from disk after every
// action.
class BackupPanel : public ui::Panel {
    Q_OBJECT
public:
    BackupPanel(DesktopServices& services, game::ReadGameFolder gameFolder,
                QWidget* parent = nullptr);

    // The menu button's action: with a game folder chosen, rebuilds the list
    // and brings the panel to the front; otherwise only says so.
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
    void mirrorChoice(const QCheckBox* parentBox, const QList<QCheckBox*>& children);

    bool gameIsRunning(const game::Installation& game);
    // Fills target with the chosen save folders; false when the backup is not
    // whole, in which case the entry this call created is gone again.
    bool makeBackup(const game::Installation& game, const QString& target);
    // Merges the entry into the game; false when that failed part-way.
    bool restoreEntry(const game::Installation& game, const QString& entry);
    QString selectedEntry() const;

    DesktopServices& m_services;
    game::ReadGameFolder m_gameFolder;

    QCheckBox* m_playerBox = nullptr;
    QList<QCheckBox*> m_playerParts;
    QCheckBox* m_universeBox = nullptr;
    QList<QCheckBox*> m_universeParts;
    QCheckBox* m_modsBox = nullptr;
    QLineEdit* m_nameBox = nullptr;
    QPushButton* m_backupButton = nullptr;
    QLabel* m_backupStatus = nullptr;

    QListWidget* m_entryList = nullptr;
    QPushButton* m_restoreButton = nullptr;
    QPushButton* m_deleteButton = nullptr;
    QLabel* m_restoreStatus = nullptr;
};
