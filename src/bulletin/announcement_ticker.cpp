#include "bulletin/announcement_ticker.h"

#include "bulletin/sections.h"
#include "bulletin/ticker_rule.h"
#include "ui/twips.h"

#include <QFontMetrics>
#include <QLabel>

using namespace Qt::StringLiterals;

AnnouncementTicker::AnnouncementTicker(QLabel& line, DesktopServices& services,
                                       const BulletinSource& source, QObject* parent)
    : QObject(parent)
    , m_line(line)
    , m_services(services)
    , m_source(source) {}

void AnnouncementTicker::fetchAnnouncement() {
    if (!m_services.ReachabilityProbe(m_source.probeHost)) {
        setCaption(u"公告获取失败！"_s);
        return;
    }
    // The line shows the section as the page has it, tags included.
    if (const auto announcement =
            bulletin::SectionOf(m_source.fetchPage(), bulletin::kAnnouncement))
        setCaption(*announcement);
}

void AnnouncementTicker::turn() {
    const int widthTwips =
        twips::fromPixels(QFontMetrics(m_line.font()).horizontalAdvance(m_line.text()));
    if (bulletin::tickerTurns(widthTwips))
        setCaption(bulletin::turnedByOneCharacter(m_line.text()));
}

void AnnouncementTicker::setCaption(const QString& caption) {
    m_line.setText(caption);
    m_line.adjustSize();
}
