#pragma once

#include "game/game_folder.h"
#include "modmaker/modinfo.h"

#include "ui/panel.h"

class Dialogs;
class Processes;
class FileSystem;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

// Frame23: writes the skeleton of a new MOD, a folder in the game's mods
// folder with a description made from the fields (today's game: _metadata;
// the 2014 layout: a .modinfo), after checking that every field but the
// folder name is plain one-byte text.
class ModMakerPanel : public ui::Panel {
    Q_OBJECT
public:
    ModMakerPanel(Dialogs& dialogs, Processes& processes, FileSystem& fileSystem,
                  game::GameFolder& gameFolder, QWidget* parent = nullptr);

    // The menu button's action: brings the panel to the front, with the game
    // folder read again.
    void openPanel() override;

private:
    void createControls();
    void createFields();
    void createNotes();
    void connectControls();

    void onGenerateClicked();
    modmaker::ModFields typedFields() const;
    // Creates the folder and writes the file; the failure message, or empty.
    static QStringList todaysMetadataFiles(const QString& modFolder);
    bool mayReplaceMetadata(const QString& folderName, const QStringList& files);
    QString writeSkeleton(const QString& modFolder, const QString& file, const QByteArray& content);

    Dialogs& m_dialogs;
    Processes& m_processes;
    FileSystem& m_files;
    game::GameFolder& m_gameFolder;

    QLineEdit* m_folderNameBox = nullptr;
    QLineEdit* m_modNameBox = nullptr;
    QComboBox* m_gameVersionBox = nullptr;
    QLineEdit* m_pathBox = nullptr;
    QLineEdit* m_dependenciesBox = nullptr;
    QLineEdit* m_authorBox = nullptr;
    QLineEdit* m_modVersionBox = nullptr;
    QLineEdit* m_descriptionBox = nullptr;
    QLineEdit* m_supportUrlBox = nullptr;
    QCheckBox* m_openFolderBox = nullptr;
    QPushButton* m_generateButton = nullptr;
};
