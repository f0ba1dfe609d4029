#pragma once

#include "bulletin/action_queue.h"
#include "catalogue/catalogue_payload.h"
#include "config/control_setting.h"

#include "ui/panel.h"
#include <functional>
#include <memory>

class BrowserWindow;
class Dialogs;
class Processes;
class HostProbe;
class QCheckBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
struct BulletinSource;
namespace bulletin {
struct PageRead;
}
namespace webviews {
class ModuleLoader;
}

// The MOD catalogue ("Frame2"): the MODs of the bulletin page, the versions of
// the chosen MOD, the details of the chosen version and its two download
// buttons, which hand the links to the default or the built-in browser. Every
// action reads the page anew, without waiting for it: the window goes on
// handling clicks, so the selected entries are read only once the page is
// there. A click on an action whose read is under way runs once that read
// is done, so each click still reads the page, in the order of the clicks.
class CataloguePanel : public ui::Panel, public config::SettingsOwner {
    Q_OBJECT
public:
    // webViews gives the built-in browser its view, at its first opening.
    CataloguePanel(Dialogs& dialogs, Processes& processes, HostProbe& probe,
                   const BulletinSource& source, webviews::ModuleLoader& webViews,
                   QWidget* parent = nullptr);
    ~CataloguePanel() override;

    // The menu button's action: to the front, then the list is loaded when
    // the server answers the probe (both in later turns).
    void openPanel() override;

    // Web, held in Check3: ticked or greyed chooses the built-in browser.
    QList<config::ControlSetting> controlSettings() override;
    QCheckBox* webOptionBox() const { return m_webOption; }

    // What the built-in browser does with a finished download: the window
    // that composes the panels hands it the MOD manager's offer to install.
    void setDownloadOffer(std::function<bool(const QString& savedPath)> offer);

signals:
    // An action that reads the page (the opening, the reload, a MOD or a
    // version chosen) has shown what it read.
    void pageShown();

private:
    void createControls();
    void connectControls();

    void loadList(std::function<void()> finished);
    // finished, then the news that the page is shown.
    std::function<void()> shownThen(std::function<void()> finished);
    void reloadList();
    void chooseMod();
    void chooseVersion();
    void downloadUntranslated();
    void downloadLocalized();

    void fillModList(const bulletin::PageRead& page);
    void showDetails(const catalogue::DetailFields& fields);
    void enableDownloads();
    void handOff(const QString& link, const QString& noDownloadMessage);
    // The built-in browser, made at its first use; none when the web views
    // module cannot be loaded.
    BrowserWindow* browserWindow();

    Dialogs& m_dialogs;
    Processes& m_processes;
    HostProbe& m_probe;
    const BulletinSource& m_source;
    webviews::ModuleLoader& m_webViews;

    QListWidget* m_modList = nullptr;
    QListWidget* m_versionList = nullptr;
    QList<QLabel*> m_fieldLabels;
    QPlainTextEdit* m_description = nullptr;
    QPushButton* m_reloadButton = nullptr;
    QPushButton* m_untranslatedButton = nullptr;
    QPushButton* m_localizedButton = nullptr;
    QLabel* m_updateTime = nullptr;
    QCheckBox* m_webOption = nullptr;

    QString m_untranslatedLink;
    QString m_localizedLink;
    std::unique_ptr<BrowserWindow> m_browser;
    std::function<bool(const QString&)> m_downloadOffer;

    // One queue for each action that reads the page.
    bulletin::ActionQueue m_openings;
    bulletin::ActionQueue m_reloads;
    bulletin::ActionQueue m_modChoices;
    bulletin::ActionQueue m_versionChoices;
};
