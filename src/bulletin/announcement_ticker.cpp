#include "bulletin/announcement_ticker.h"

#include "bulletin/sections.h"
#include "bulletin/ticker_rule.h"
#include "ui/twips.h"

#include <QFontMetrics>
#include <QLabel>

using namespace Qt::StringLiterals;

namespace {
const QString kAnnouncementUnavailable = u"公告获取失败！"_s;
} // namespace

AnnouncementTicker::AnnouncementTicker(QLabel& line, HostProbe& probe, const BulletinSource& source,
                                       QObject* parent)
    : QObject(parent)
    , m_line(line)
    , m_probe(probe)
    , m_source(source) {}

void AnnouncementTicker::fetchAnnouncement(std::function<void()> finished) {
    m_probe.ProbeReachability(
        m_source.probeHost, this, [this, finished = std::move(finished)](bool reachable) {
            if (!reachable) {
                setCaption(kAnnouncementUnavailable);
                if (finished)
                    finished();
                return;
            }
            m_source.readPage(this, [this, finished](bulletin::PageRead page) {
                showAnnouncement(page);
                if (finished)
                    finished();
            });
        });
}

void AnnouncementTicker::showAnnouncement(const bulletin::PageRead& page) {
    // The line shows the section as the page has it, tags included. A page
    // read whole but without the section leaves the line as it is; one that
    // could not be read is a failure, not a wait.
    if (const auto announcement = bulletin::SectionOf(page.text, bulletin::kAnnouncement))
        setCaption(*announcement);
    else if (page.failed)
        setCaption(kAnnouncementUnavailable);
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
