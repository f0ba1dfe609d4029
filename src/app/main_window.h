#pragma once

#include "bulletin/bulletin_source.h"
#include "config/control_setting.h"
#include "config/saved_settings.h"
#include "game/game_folder.h"
#include "platform/places/program_places.h"

#include <QList>
#include <QWidget>
#include <functional>

class AboutPanel;
class CataloguePanel;
class AnnouncementTicker;
class BackupPanel;
class FaqPanel;
class ModMakerPanel;
class ServerPanel;
class VersionCheck;
class AssetToolsPanel;
class ModManagerPanel;
class DesktopServices;
class GameBar;
class LaunchBackup;
class NewsPanel;
class QFrame;
class QPlainTextEdit;
class QPushButton;
class QTimer;
namespace ui {
class Panel;
}
namespace webviews {
class ModuleLoader;
}

// The main window (Form1): the announcement strip, the menu column with its
// paging buttons, the nine panels stacked in the content area, the bottom bar
// and the footer. Creating it restores the settings of option.ini into its
// controls (the panels unseen at start come once it is drawn); closing it
// writes them back and ends the program (the application's event loop).
class MainWindow : public QWidget {
    Q_OBJECT
public:
    // webViews loads the web views of the news panel and the built-in browser
    // when they are first needed.
    MainWindow(DesktopServices& services, const BulletinSource& bulletin,
               webviews::ModuleLoader& webViews, const places::ProgramPlaces& places,
               QWidget* parent = nullptr);

    const SavedSettings& settings() const { return m_settings; }
    // The GameFolder: the text of the bottom bar's box, or the placeholder.
    QString gameFolder() const;

    // Makes the panels that lie behind the front one at start, unless they
    // are made already: once the window is first drawn, or when a menu
    // button asks for one of them before.
    void createPanelsBehind();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void finishInterruptedOperations();
    void createControls();
    void createTopStrip();
    void createMenuColumn();
    void createPanels();
    QFrame* createRegion(const QString& name);
    void createFooter();
    void createTimers();
    void collectWindowSettings();

    void runStartUpSequence();
    void showNewsPlaceholder();
    void runClosingSequence();

    void connectControls();
    ui::Panel* frontPanel() const;

    void pageMenuDown();
    void pageMenuUp();
    void moveMenu(int twipsDown);
    void showReleaseHistory();

    // Timer1: scrolls the announcement line.
    void tickerScrollTick();
    // Timer2: the announcement fetch, once.
    void announcementFetchTick();
    // Timer3: the caption, the version check and the start-up news load, once,
    // after the announcement's read.
    void versionCheckTick();
    void runVersionCheck();
    // A forced update: the window closes without writing the settings.
    void endForUpdate();

    DesktopServices& m_services;
    const BulletinSource& m_bulletin;
    webviews::ModuleLoader& m_webViews;
    places::ProgramPlaces m_places;
    SavedSettings m_settings;

    QPlainTextEdit* m_newsText = nullptr; // Text4, the holder of the news text
    QList<QPushButton*> m_menuButtons;    // top to bottom
    // The settings held in the panels' controls, in the order of config::kWindowKeys.
    QList<config::ControlSetting> m_windowSettings;
    QFrame* m_menuViewport = nullptr;

    QList<ui::Panel*> m_panels; // the panels made so far, front to back at start
    // The panels, front to back at start.
    NewsPanel* m_newsPanel = nullptr;             // Frame10
    FaqPanel* m_faqPanel = nullptr;               // Frame22
    ModMakerPanel* m_modMakerPanel = nullptr;     // Frame23
    BackupPanel* m_backupPanel = nullptr;         // Frame11
    CataloguePanel* m_cataloguePanel = nullptr;   // Frame2
    AssetToolsPanel* m_assetToolsPanel = nullptr; // Frame9
    ModManagerPanel* m_modManagerPanel = nullptr; // Frame7
    ServerPanel* m_serverPanel = nullptr;         // Frame8
    AboutPanel* m_aboutPanel = nullptr;           // Frame18

    // The chosen game folder and its installation, which the bar and the
    // panels share.
    game::GameFolder* m_gameFolder = nullptr;
    GameBar* m_gameBar = nullptr; // Frame3

    // The readers of the bulletin page behind the strip and the footer.
    AnnouncementTicker* m_ticker = nullptr;
    VersionCheck* m_versionCheck = nullptr;
    LaunchBackup* m_launchBackup = nullptr;

    QTimer* m_tickerTimer = nullptr;       // Timer1
    QTimer* m_announcementTimer = nullptr; // Timer2
    QTimer* m_versionTimer = nullptr;      // Timer3
    bool m_shown = false;
    // The start-up reads run as one chain: the announcement's, then the
    // version check's, then the news. The version check waits while the
    // announcement is still to be read or being read.
    bool m_announcementReading = false;
    bool m_versionCheckWaiting = false;
    bool m_endingForUpdate = false;
};
