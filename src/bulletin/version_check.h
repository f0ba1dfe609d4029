#pragma once

#include "bulletin/action_queue.h"
#include "bulletin/bulletin_source.h"
#include "platform/desktop/dialogs.h"
#include "platform/desktop/host_probe.h"
#include "platform/desktop/processes.h"

#include <QObject>
#include <functional>
#include <optional>

class QLabel;
class QWidget;

// The footer's version line and new-version link, and the window caption
// with the program's version. Once per start the bulletin page says which
// version is the latest and whether installing it is compulsory.
class VersionCheck : public QObject {
    Q_OBJECT
public:
    // The controls the check fills; the program's own version is the caption
    // of currentVersion.
    struct Controls {
        QWidget* window;
        QLabel* versionLine;
        const QLabel* currentVersion;
        QLabel* newVersionLink;
    };
    enum class Outcome { Continue, ProgramMustEnd };

    VersionCheck(const Controls& controls, Dialogs& dialogs, Processes& processes, HostProbe& probe,
                 const BulletinSource& source, QObject* parent = nullptr);

    // Sets the caption, probes, reads the latest version and offers the link;
    // a silent server or a page that cannot be read gives the failure text.
    // A forced update tells the user, opens the download page and answers
    // that the program must end now. done gets the outcome once the reads
    // are in; none of them waits.
    void run(std::function<void(Outcome)> done);
    // The click on the new-version link: reads the page again and opens the
    // download page only while a newer version is still offered. A click
    // while an earlier one still reads runs once that one is done.
    void openNewVersion();

private:
    struct Sections {
        bulletin::PageRead versionPage;
        std::optional<QString> latest;
        std::optional<QString> forcedFlag;
        std::optional<QString> downloadAddress;
    };
    // Reads the version, the forced flag and the download address, each
    // from a download of its own, one after the other.
    void readSections(std::function<void(Sections)> done);
    Outcome offerNewVersion(const Sections& sections);
    QString currentVersion() const;
    void setVersionLine(const QString& text);
    void showLink(const QString& caption);

    Controls m_controls;
    Dialogs& m_dialogs;
    Processes& m_processes;
    HostProbe& m_probe;
    const BulletinSource& m_source;
    bulletin::ActionQueue m_linkClicks;
};
