#pragma once

#include "bulletin/bulletin_source.h"
#include "platform/desktop/host_probe.h"

#include <QObject>
#include <functional>

class QLabel;

// The announcement line of the top strip: filled once from the bulletin page,
// then turned like a marquee while it is too wide for the strip.
class AnnouncementTicker : public QObject {
    Q_OBJECT
public:
    AnnouncementTicker(QLabel& line, HostProbe& probe, const BulletinSource& source,
                       QObject* parent = nullptr);

    // Probes the server, then shows the page's announcement; finished runs
    // once the line is settled. A silent server or a page that cannot be
    // read gives the failure text; a page without the section leaves the
    // line. Neither waits: the probe and the read answer in later turns.
    void fetchAnnouncement(std::function<void()> finished = {});
    // One step of the marquee: a line wider than the strip moves on by one
    // character; a line that fits stands still.
    void turn();

private:
    void showAnnouncement(const bulletin::PageRead& page);
    void setCaption(const QString& caption);

    QLabel& m_line;
    HostProbe& m_probe;
    const BulletinSource& m_source;
};
