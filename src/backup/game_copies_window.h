#pragma once

#include "backup/save_transactions.h"
#include "game/game_copies.h"
#include "game/game_installation.h"

#include <QDialog>
#include <QList>
#include <optional>

class Dialogs;
class Processes;
class FileSystem;
class QLabel;
class QPushButton;
class QTreeWidget;

// Form4: the copies today's game keeps of the saves by itself, to bring one
// back: each character by name with its rotating copies (.player.bakN with
// the .shipworld.bakN of the same N), and each universe file the game set
// aside as .fail when it could not load it. A restore replaces only the files
// of the chosen copy, keeps the ones it replaces as a new entry of the backup
// list, and leaves the game's copies where they are. The lists are read from
// disk when the window opens and after every restore.
class GameCopiesWindow : public QDialog {
    Q_OBJECT
public:
    GameCopiesWindow(Dialogs& dialogs, Processes& processes, FileSystem& fileSystem,
                     const QString& journalFolder, const game::Installation& game,
                     QWidget* parent = nullptr);

signals:
    // A restore replaced saves and added an entry to the backup list.
    void savesRestored();

private:
    // What the selected line brings back, and the question that names it.
    struct Choice {
        QList<backup::FileRestore> files;
        QString question;
    };

    void createControls();
    void connectControls();
    void readCopies();
    void fillCharacters();
    void fillFailedFiles();
    void onSelectionChanged(QTreeWidget* changed, QTreeWidget* other);
    void onRestoreClicked();
    // Nothing when no copy or .fail file is selected; the question names
    // keepEntryName as the entry that will keep the replaced files.
    std::optional<Choice> selectedChoice(const QString& keepEntryName) const;
    void report(const backup::SaveOperation& result);

    Dialogs& m_dialogs;
    Processes& m_processes;
    FileSystem& m_files;
    const QString m_journalFolder;
    game::Installation m_game;
    game::GameCopies m_copies;

    QTreeWidget* m_characterList = nullptr;
    QTreeWidget* m_failedList = nullptr;
    QPushButton* m_restoreButton = nullptr;
    QPushButton* m_closeButton = nullptr;
    QLabel* m_status = nullptr;
};
