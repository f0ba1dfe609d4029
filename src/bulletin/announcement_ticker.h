#pragma once

#include "bulletin/bulletin_source.h"
#include "platform/desktop/host_probe.h"

#include <QObject>

class QLabel;

// The announcement line of the top strip: filled once from the bulletin page,
// then turned like a marquee while it is too wide for the strip.
class AnnouncementTicker : public QObject {
    Q_OBJECT
public:
    AnnouncementTicker(QLabel& line, HostProbe& probe, const BulletinSource& source,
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
    HostProbe& m_probe;
    const BulletinSource& m_source;
};
