#include "catalogue/browser_window.h"

#include "catalogue/download_saver.h"
#include "platform/desktop_services.h"
#include "ui/empty_caption.h"
#include "ui/keyboard_lock.h"
#include "ui/twips.h"

#include <QCloseEvent>
#include <QLineEdit>
#include <QProgressBar>
#include <QScreen>
#include <QStandardPaths>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

using namespace Qt::StringLiterals;

namespace {

// The window's client area: its outer size of 12930x8145 twips less a fixed
// single border and the caption.
constexpr int kClientWidth = 12840;
constexpr int kClientHeight = 7680;

const QUrl kBlankPage(u"about:blank"_s);

// A page that never interrupts the user with its own dialogs: alerts vanish,
// prompts are cancelled and confirmations (also "leave this page?") go ahead.
// A link meant for a new window opens in this one, so that download links
// with a target still work.
class SilentPage : public QWebEnginePage {
public:
    using QWebEnginePage::QWebEnginePage;

protected:
    void javaScriptAlert(const QUrl&, const QString&) override {}
    bool javaScriptConfirm(const QUrl&, const QString&) override { return true; }
    bool javaScriptPrompt(const QUrl&, const QString&, const QString&, QString*) override {
        return false;
    }
    QWebEnginePage* createWindow(WebWindowType) override { return this; }
};

} // namespace

BrowserWindow::BrowserWindow(DesktopServices& services, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
    , m_services(services) {
    setObjectName(u"Form2"_s);
    // Closing the main window ends the program even while this one is open.
    setAttribute(Qt::WA_QuitOnClose, false);
    // No caption text, where Qt would show the program's name.
    ui::keepCaptionEmpty(this);
    createControls();
    connectControls();
}

BrowserWindow::~BrowserWindow() {
    // A page must go before its profile, and the profile cancels running
    // downloads as it goes, which nobody is to report any more.
    delete m_view;
    delete m_downloads;
    delete m_profile;
}

void BrowserWindow::createControls() {
    setFixedSize(twips::toPixels(kClientWidth), twips::toPixels(kClientHeight));

    // A profile of its own keeps this window's downloads apart from the
    // program's other web views.
    m_profile = new QWebEngineProfile(this);
    m_downloads = new DownloadSaver(
        m_services, QStandardPaths::writableLocation(QStandardPaths::DownloadLocation), this);

    m_view = new QWebEngineView(this);
    m_view->setObjectName(u"WebBrowser1"_s);
    m_view->setPage(new SilentPage(m_profile, m_view));
    twips::place(m_view, 0, 240, kClientWidth, kClientHeight - 240);

    m_address = new QLineEdit(this);
    m_address->setObjectName(u"Text1"_s);
    twips::place(m_address, 0, 0, kClientWidth, 270);
    KeyboardLock::install(m_address);

    m_progress = new QProgressBar(this);
    m_progress->setObjectName(u"DownloadProgress"_s);
    twips::place(m_progress, 0, kClientHeight - 300, kClientWidth, 300);
    m_progress->hide();
}

void BrowserWindow::connectControls() {
    connect(m_profile, &QWebEngineProfile::downloadRequested, m_downloads, &DownloadSaver::save);
    connect(m_downloads, &DownloadSaver::progressChanged, this,
            &BrowserWindow::showDownloadProgress);
    connect(m_downloads, &DownloadSaver::allFinished, m_progress, &QWidget::hide);
}

void BrowserWindow::showAddress(const QString& address) {
    if (!address.isEmpty() && !DesktopServices::isWebAddress(address))
        return;
    if (!isVisible())
        centreOnScreen();
    show();
    raise();
    activateWindow();
    m_address->setText(address);
    m_view->setUrl(address.isEmpty() ? kBlankPage : QUrl(address, QUrl::TolerantMode));
}

void BrowserWindow::closeEvent(QCloseEvent* event) {
    // The window goes away as if unloaded, but downloads keep running.
    m_view->setUrl(kBlankPage);
    QWidget::closeEvent(event);
}

void BrowserWindow::centreOnScreen() {
    const QScreen* display = screen();
    if (!display)
        return;
    QRect frame = frameGeometry();
    frame.moveCenter(display->availableGeometry().center());
    move(frame.topLeft());
}

void BrowserWindow::showDownloadProgress(const QString& text, int percent) {
    if (percent < 0) {
        m_progress->setRange(0, 0);
        m_progress->setFormat(text);
    } else {
        m_progress->setRange(0, 100);
        m_progress->setValue(percent);
        m_progress->setFormat(text + u"  %p%"_s);
    }
    m_progress->show();
    m_progress->raise();
}
