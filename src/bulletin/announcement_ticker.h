#pragma once

#include "bulletin/bulletin_source.h"
#include "platform/desktop/desktop_services.h"

#include <QObject>

class QLabel;

// The announcement line of the top strip: filled once from the bulletin page,
// then turned like a marquee while it is too wide for the strip.
class AnnouncementTicker : public QObject {
    Q_OBJECT
public:
    AnnouncementTicker(QLabel& line, DesktopServices& services, const BulletinSource& source,
                       QObject* parent = nullptr);

    // Probes the server, then shows the page's announcement. A silent server
    // or a page that cannot be read gives the failure text; a page without
    // the section leaves the line.
    void fetchAnnouncement();
    // One step of the marquee: a line wider than the strip moves on by one
    // character; a line that fits stands still.
    void turn();

private:
    void setCaption(const QString& caption);

    QLabel& m_line;
    DesktopServices& m_services;
    const BulletinSource& m_source;
};
