/*
 * Runs the start-up version check and the new-version link. run sets the window caption and probes
 * the bulletin host. readSections then chains three asynchronous reads, version page first, then
 * the forced-update page, then the download page, with one shared Sections collecting their
 * results. offerNewVersion uses those results to update the footer and choose the outcome.
 * openNewVersion repeats the version and download reads for each link click, queued through
 * m_linkClicks so overlapping clicks run one after another. The labels are written only through
 * setVersionLine and showLink, which resize each label to its new text.
 */
#include "bulletin/version_check.h"

#include "bulletin/sections.h"
#include "bulletin/version_order.h"

#include <QLabel>
#include <QWidget>
#include <memory>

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

// The program's own version is whatever the currentVersion label shows when this is called, so
// every comparison uses that text.
QString VersionCheck::currentVersion() const {
    return m_controls.currentVersion->text();
}

void VersionCheck::run(std::function<void(Outcome)> done) {
    m_controls.window->setWindowTitle(u"Quillmere Ver"_s + currentVersion() + u"  By Harrowdeen"_s);
    m_probe.ProbeReachability(m_source.probeHost, this,
                              [this, done = std::move(done)](bool reachable) {
                                  // An unreachable host skips every read, yet the answer is still
                                  // Continue, so start-up goes on with the failure text shown.
                                  if (!reachable) {
                                      setVersionLine(kVersionUnavailable);
                                      done(Outcome::Continue);
                                      return;
                                  }
                                  readSections([this, done](const Sections& sections) {
                                      done(offerNewVersion(sections));
                                  });
                              });
}

void VersionCheck::readSections(std::function<void(Sections)> done) {
    // Shared so that the nested callbacks, each holding a copy of the pointer, fill one Sections
    // that outlives readSections itself.
    auto sections = std::make_shared<Sections>();
    m_source.readPage(this, [this, sections, done = std::move(done)](bulletin::PageRead page) {
        sections->latest = bulletin::SectionOf(page.text, bulletin::kVersion);
        sections->versionPage = std::move(page);
        m_source.fetchPage(this, [this, sections, done](const QString& forcedPage) {
            sections->forcedFlag = bulletin::SectionOf(forcedPage, bulletin::kForcedUpdates);
            m_source.fetchPage(this, [sections, done](const QString& downloadPage) {
                sections->downloadAddress = bulletin::SectionOf(downloadPage, bulletin::kDownload);
                done(*sections);
            });
        });
    });
}

VersionCheck::Outcome VersionCheck::offerNewVersion(const Sections& sections) {
    // A page read whole but without the section leaves the line as it is; one
    // that could not be read is a failure, not a wait.
    if (sections.latest)
        setVersionLine(kVersionLinePrefix + *sections.latest);
    else if (sections.versionPage.failed)
        setVersionLine(kVersionUnavailable);
    // The comparison is by text: with current "2.3" and latest "2.10", the third characters are
    // '3' against '1', so current sorts higher and no link is offered.
    if (!bulletin::newerVersionOffered(currentVersion(), sections.latest)) {
        showLink(QString());
        return Outcome::Continue;
    }
    showLink(u"点我下载新版本"_s);
    if (!bulletin::isForcedUpdate(sections.forcedFlag))
        return Outcome::Continue;
    m_dialogs.ShowMessage(u"请下载最新版本！"_s, MessageStyle::Plain);
    // Without a download address the message still shows and the answer is still ProgramMustEnd.
    if (sections.downloadAddress)
        m_processes.ViewIE(*sections.downloadAddress);
    return Outcome::ProgramMustEnd;
}

void VersionCheck::openNewVersion() {
    m_linkClicks.run([this](std::function<void()> finished) {
        m_source.fetchPage(this, [this, finished](const QString& versionPage) {
            const auto latest = bulletin::SectionOf(versionPage, bulletin::kVersion);
            m_source.fetchPage(this, [this, finished, latest](const QString& downloadPage) {
                const auto downloadAddress = bulletin::SectionOf(downloadPage, bulletin::kDownload);
                // Both values are read afresh on each click, so a page that no longer offers a
                // newer version opens nothing; finished runs in every case, which lets queued
                // clicks proceed.
                if (bulletin::newerVersionOffered(currentVersion(), latest) && downloadAddress)
                    m_processes.ViewIE(*downloadAddress);
                finished();
            });
        });
    });
}

void VersionCheck::setVersionLine(const QString& text) {
    m_controls.versionLine->setText(text);
    // The labels hold texts of different lengths, so each one is resized after every change.
    m_controls.versionLine->adjustSize();
}

void VersionCheck::showLink(const QString& caption) {
    m_controls.newVersionLink->setText(caption);
    m_controls.newVersionLink->adjustSize();
}
