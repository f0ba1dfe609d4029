#include "bulletin/version_check.h"

#include "bulletin/sections.h"
#include "bulletin/version_order.h"

#include <QLabel>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace {
// The ideographic blanks leave room for the program's own version, which a
// label of its own shows over them.
const QString kVersionLinePrefix = u"当前版本：　　　　　最新版本："_s;
const QString kVersionUnavailable = u"当前版本：　　　　　最新版本：版本获取失败！"_s;
} // namespace

VersionCheck::VersionCheck(const Controls& controls, Dialogs& dialogs, Processes& processes,
                           HostProbe& probe, const BulletinSource& source, QObject* parent)
    : QObject(parent)
    , m_controls(controls)
    , m_dialogs(dialogs)
    , m_processes(processes)
    , m_probe(probe)
    , m_source(source) {}

QString VersionCheck::currentVersion() const {
    return m_controls.currentVersion->text();
}

VersionCheck::Outcome VersionCheck::run() {
    m_controls.window->setWindowTitle(u"Quillmere Ver"_s + currentVersion() + u"  By Harrowdeen"_s);
    if (!m_probe.ReachabilityProbe(m_source.probeHost)) {
        setVersionLine(kVersionUnavailable);
        return Outcome::Continue;
    }
    // Each section is read from a download of its own.
    const bulletin::PageRead versionPage = m_source.readPage();
    const auto latest = bulletin::SectionOf(versionPage.text, bulletin::kVersion);
    const auto forcedFlag = bulletin::SectionOf(m_source.fetchPage(), bulletin::kForcedUpdates);
    const auto downloadAddress = bulletin::SectionOf(m_source.fetchPage(), bulletin::kDownload);

    // A page read whole but without the section leaves the line as it is; one
    // that could not be read is a failure, not a wait.
    if (latest)
        setVersionLine(kVersionLinePrefix + *latest);
    else if (versionPage.failed)
        setVersionLine(kVersionUnavailable);
    if (!bulletin::newerVersionOffered(currentVersion(), latest)) {
        showLink(QString());
        return Outcome::Continue;
    }
    showLink(u"点我下载新版本"_s);
    if (!bulletin::isForcedUpdate(forcedFlag))
        return Outcome::Continue;
    m_dialogs.ShowMessage(u"请下载最新版本！"_s, MessageStyle::Plain);
    if (downloadAddress)
        m_processes.ViewIE(*downloadAddress);
    return Outcome::ProgramMustEnd;
}

void VersionCheck::openNewVersion() {
    const auto latest = bulletin::SectionOf(m_source.fetchPage(), bulletin::kVersion);
    const auto downloadAddress = bulletin::SectionOf(m_source.fetchPage(), bulletin::kDownload);
    if (bulletin::newerVersionOffered(currentVersion(), latest) && downloadAddress)
        m_processes.ViewIE(*downloadAddress);
}

void VersionCheck::setVersionLine(const QString& text) {
    m_controls.versionLine->setText(text);
    m_controls.versionLine->adjustSize();
}

void VersionCheck::showLink(const QString& caption) {
    m_controls.newVersionLink->setText(caption);
    m_controls.newVersionLink->adjustSize();
}
