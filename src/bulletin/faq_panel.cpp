#include "bulletin/faq_panel.h"

#include "bulletin/faq_file.h"
#include "bulletin/sections.h"
#include "platform/files/paths.h"
#include "ui/classic_font.h"
#include "ui/keyboard_lock.h"
#include "ui/twips.h"

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>

using namespace Qt::StringLiterals;

namespace {
// Shown when the server is silent or the page cannot be read, and no copy of
// the FAQ was ever stored.
const QString kNoFaqAvailable = u"FAQ获取失败！服务器无响应，本地也没有保存过FAQ。"_s;
} // namespace

FaqPanel::FaqPanel(HostProbe& probe, const BulletinSource& source,
                   const places::ProgramPlaces& places, QWidget* parent)
    : ui::Panel(u"Frame22"_s, parent)
    , m_probe(probe)
    , m_source(source)
    , m_places(places) {
    createControls();
}

void FaqPanel::createControls() {
    auto* title = new QLabel(u"常见问题解答(FAQ)"_s, this);
    title->setObjectName(u"Label69"_s);
    twips::move(title, 120, 240);
    title->adjustSize();

    // Updating is always on; the box only tells the user so.
    auto* autoUpdate = new QCheckBox(u"自动更新FAQ"_s, this);
    autoUpdate->setObjectName(u"Check23"_s);
    twips::place(autoUpdate, 9120, 240, 1335, 255);
    autoUpdate->setChecked(true);
    autoUpdate->setEnabled(false);

    m_faqBox = new QPlainTextEdit(this);
    m_faqBox->setObjectName(u"Text10"_s);
    twips::place(m_faqBox, 120, 480, 10335, 5895);
    m_faqBox->setFont(ui::classicFont(10.5));
    m_faqBox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_faqBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    KeyboardLock::install(m_faqBox);
}

void FaqPanel::openPanel() {
    raise();
    m_loads.run([this](std::function<void()> finished) {
        loadFaq([this, finished] {
            finished();
            emit faqLoaded();
        });
    });
}

void FaqPanel::loadFaq(std::function<void()> finished) {
    m_probe.ProbeReachability(
        m_source.probeHost, this, [this, finished = std::move(finished)](bool reachable) {
            if (!reachable) {
                loadFromFile();
                finished();
                return;
            }
            m_source.readPage(this, [this, finished](bulletin::PageRead page) {
                showFromServer(page);
                finished();
            });
        });
}

void FaqPanel::showFromServer(const bulletin::PageRead& page) {
    const auto section = bulletin::SectionOf(page.text, bulletin::kFaq);
    // A page that could not be read is met as a silent server: the stored
    // copy is shown. A page read whole without the section leaves the box as
    // it is, and the stored copy stays the last FAQ the server gave.
    if (!section) {
        if (page.failed)
            loadFromFile();
        return;
    }
    showFaq(bulletin::withoutBreakTags(*section));
    bulletin::writeFaqFile(m_places.writePath(bulletin::kFaqFileName), m_faqText);
}

void FaqPanel::loadFromFile() {
    showFaq(
        bulletin::readFaqFile(m_places.findFile(bulletin::kFaqFileName)).value_or(kNoFaqAvailable));
}

void FaqPanel::showFaq(const QString& text) {
    m_faqText = text;
    m_faqBox->setPlainText(text);
}
