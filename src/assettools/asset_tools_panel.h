#pragma once

#include "assettools/asset_rules.h"

#include "ui/panel.h"

class DesktopServices;
namespace assettools {
class ToolJob;
}
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// Unpacks a game asset archive into a folder and packs a folder into an
// archive by running the game's own asset tools, which the program looks for
// in the "95" and "96" sub-folders of its own folder each time the panel
// opens. An option's caption without "[!]" records that its tool was found.
class AssetToolsPanel : public ui::Panel {
    Q_OBJECT
public:
    AssetToolsPanel(DesktopServices& services, const QString& programFolder,
                    QWidget* parent = nullptr);

    // The menu button's action: brings the panel to the front, then looks
    // for the tool sets again.
    void openPanel() override;

private:
    void createControls();
    void createUnpackFrame();
    void createPackFrame();
    void connectControls();

    void detectToolSets();
    void enableFoundTool(assettools::Tool tool);
    QRadioButton* optionFor(assettools::Tool tool) const;
    QString selectedToolPath(assettools::ToolKind kind) const;
    void enableIfFound(QRadioButton* option, assettools::ToolSet set);
    void keepTicked(QCheckBox* box);
    void mirrorOpenFolder(QCheckBox* clicked);

    void chooseArchive();
    void chooseUnpackFolder();
    void startUnpack();
    void showUnpackBusy();
    void finishUnpack();

    void choosePackSource();
    void choosePackFolder();
    void startPack();
    void renameDescriptionFile(const QString& sourceFolder);
    void showPackBusy();
    void finishPack();

    DesktopServices& m_services;
    const QString m_programFolder;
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
    QPushButton* m_packButton = nullptr;
    QLabel* m_packStatus = nullptr;
    QCheckBox* m_packOpenFolderBox = nullptr;
};
