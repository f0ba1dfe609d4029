#pragma once

#include "assettools/asset_rules.h"
#include "game/game_folder.h"
#include "platform/places/program_places.h"

#include "ui/panel.h"

class Dialogs;
class Processes;
class FileSystem;
namespace assettools {
class ToolJob;
struct ToolRun;
} // namespace assettools
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// Unpacks a game asset archive into a folder and packs a folder into an
// archive by running the game's own asset tools, which the program looks for
// each time the panel opens: in the "95" and "96" sub-folders of its own
// folder, and in the game folder when today's game brings its tools. An
// option's caption without "[!]" records that its tool was found; the game's
// option is taken back when the game folder no longer holds its tool.
class AssetToolsPanel : public ui::Panel {
    Q_OBJECT
public:
    AssetToolsPanel(Dialogs& dialogs, Processes& processes, FileSystem& fileSystem,
                    const places::ProgramPlaces& places, game::GameFolder& gameFolder,
                    QWidget* parent = nullptr);
    // Without a game folder: the program's own sets alone.
    AssetToolsPanel(Dialogs& dialogs, Processes& processes, FileSystem& fileSystem,
                    const places::ProgramPlaces& places, QWidget* parent = nullptr);

    // The menu button's action: brings the panel to the front, then reads the
    // game folder and looks for the tool sets again.
    void openPanel() override;
    // The game's own tools of the new folder are offered at once.
    void reloadForNewGameFolder() override;

private:
    void createControls();
    void createUnpackFrame();
    void createPackFrame();
    void connectControls();

    void detectToolSets();
    void detectGameTools();
    void enableFoundTool(assettools::Tool tool);
    void withdrawGameTool(assettools::ToolKind kind);
    bool anyToolSelected(assettools::ToolKind kind) const;
    QRadioButton* optionFor(assettools::Tool tool) const;
    assettools::ToolRun selectedTool(assettools::ToolKind kind) const;
    bool refusedForMissingTool(assettools::ToolKind kind, const assettools::ToolRun& tool);
    void enableIfFound(QRadioButton* option, assettools::ToolSet set);
    void keepTicked(QCheckBox* box);
    void mirrorOpenFolder(QCheckBox* clicked);

    void chooseArchive();
    void chooseUnpackFolder();
    void startUnpack();
    void showUnpackBusy();
    void restoreUnpackFrame();
    void finishUnpack();
    void failUnpack(bool exited, int exitCode);

    void choosePackSource();
    void choosePackFolder();
    void startPack();
    void renameDescriptionFile(const QString& sourceFolder);
    void showPackBusy();
    void restorePackFrame();
    void finishPack();
    void failPack(bool exited, int exitCode);

    Dialogs& m_dialogs;
    Processes& m_processes;
    FileSystem& m_files;
    const places::ProgramPlaces m_places;
    game::GameFolder& m_gameFolder;
    assettools::ToolJob* m_unpackJob = nullptr;
    assettools::ToolJob* m_packJob = nullptr;

    // Unpack frame.
    QLineEdit* m_archiveBox = nullptr;
    QPushButton* m_chooseArchiveButton = nullptr;
    QLineEdit* m_unpackFolderBox = nullptr;
    QPushButton* m_chooseUnpackFolderButton = nullptr;
    QCheckBox* m_pakFormatBox = nullptr;
    QCheckBox* m_modpakFormatBox = nullptr;
    QRadioButton* m_unpacker95Option = nullptr;
    QRadioButton* m_unpacker96Option = nullptr;
    QRadioButton* m_gameUnpackerOption = nullptr;
    QPushButton* m_unpackButton = nullptr;
    QLabel* m_unpackStatus = nullptr;
    QCheckBox* m_unpackOpenFolderBox = nullptr;

    // Pack frame.
    QLineEdit* m_packSourceBox = nullptr;
    QPushButton* m_choosePackSourceButton = nullptr;
    QLineEdit* m_packFolderBox = nullptr;
    QLineEdit* m_saveNameBox = nullptr;
    QPushButton* m_choosePackFolderButton = nullptr;
    QRadioButton* m_pakOption = nullptr;
    QRadioButton* m_modpakOption = nullptr;
    QRadioButton* m_packer95Option = nullptr;
    QRadioButton* m_packer96Option = nullptr;
    QRadioButton* m_gamePackerOption = nullptr;
    QPushButton* m_packButton = nullptr;
    QLabel* m_packStatus = nullptr;
    QCheckBox* m_packOpenFolderBox = nullptr;
};
