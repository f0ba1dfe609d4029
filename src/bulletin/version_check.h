#pragma once

#include "bulletin/bulletin_source.h"
#include "platform/desktop/dialogs.h"
#include "platform/desktop/host_probe.h"
#include "platform/desktop/processes.h"

#include <QObject>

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
    // that the program must end now.
    Outcome run();
    // The click on the new-version link: reads the page again and opens the
    // download page only while a newer version is still offered.
    void openNewVersion();

private:
    QString currentVersion() const;
    void setVersionLine(const QString& text);
    void showLink(const QString& caption);

    Controls m_controls;
    Dialogs& m_dialogs;
    Processes& m_processes;
    HostProbe& m_probe;
    const BulletinSource& m_source;
};
