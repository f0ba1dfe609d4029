#include "catalogue/browser_window.h"

#include "platform/desktop/dialogs.h"
#include "platform/desktop/processes.h"
#include "ui/empty_caption.h"
#include "ui/keyboard_lock.h"
#include "ui/twips.h"
#include "ui/web_views.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QScreen>
#include <QStandardPaths>
#include <QTimer>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// The window's client area: its outer size of 12930x8145 twips less a fixed
// single border and the caption.
constexpr int kClientWidth = 12840;
constexpr int kClientHeight = 7680;

} // namespace

BrowserWindow::BrowserWindow(Dialogs& dialogs, Processes& processes,
                             webviews::ModuleLoader& webViews, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
    , m_dialogs(dialogs)
    , m_processes(processes) {
    setObjectName(u"Form2"_s);
    // Closing the main window ends the program even while this one is open.
    setAttribute(Qt::WA_QuitOnClose, false);
    // No caption text, where Qt would show the program's name.
    ui::keepCaptionEmpty(this);
    createControls();
    webViews.whenLoaded(this, [this](webviews::Module* module) {
        if (!module) {
            handOverToDefaultBrowser();
            return;
        }
        webviews::DownloadProgress progress;
        progress.changed = [this](const QString& text, int percent) {
            showDownloadProgress(text, percent);
        };
        progress.allFinished = [this] { m_progress->hide(); };
        progress.completed = [this](const QString& savedPath) {
            return m_downloadOffer && m_downloadOffer(savedPath);
        };
        module->createBrowserView(
            m_dialogs, QStandardPaths::writableLocation(QStandardPaths::DownloadLocation), progress,
            this,
            [this](std::unique_ptr<webviews::BrowserView> view) { takeView(std::move(view)); });
    });
}

// The view goes first, while the window it draws in is still whole.
BrowserWindow::~BrowserWindow() = default;

void BrowserWindow::createControls() {
    setFixedSize(twips::toPixels(kClientWidth), twips::toPixels(kClientHeight));

    m_standIn = new QLabel(webviews::loadingText(), this);
    m_standIn->setObjectName(u"WebBrowser1"_s);
    m_standIn->setAlignment(Qt::AlignCenter);
    twips::place(m_standIn, 0, 240, kClientWidth, kClientHeight - 240);

    m_address = new QLineEdit(this);
    m_address->setObjectName(u"Text1"_s);
    twips::place(m_address, 0, 0, kClientWidth, 270);
    KeyboardLock::install(m_address);

    m_progress = new QProgressBar(this);
    m_progress->setObjectName(u"DownloadProgress"_s);
    twips::place(m_progress, 0, kClientHeight - 300, kClientWidth, 300);
    m_progress->hide();
}

void BrowserWindow::takeView(std::unique_ptr<webviews::BrowserView> view) {
    m_view = std::move(view);
    QWidget* widget = m_view->widget();
    delete m_standIn;
    m_standIn = nullptr;
    widget->setObjectName(u"WebBrowser1"_s);
    twips::place(widget, 0, 240, kClientWidth, kClientHeight - 240);
    // Under the address box and the progress bar, as if made before them.
    widget->lower();
    widget->show();
    // The address goes in a turn of its own, as the view's other steps did.
    QTimer::singleShot(0, this, [this] {
        if (const auto address = std::exchange(m_pendingAddress, std::nullopt))
            m_view->open(*address);
    });
}

void BrowserWindow::handOverToDefaultBrowser() {
    hide();
    if (std::exchange(m_pendingAddress, std::nullopt) && !m_address->text().isEmpty())
        m_processes.ViewIE(m_address->text());
}

void BrowserWindow::showAddress(const QString& address) {
    if (!address.isEmpty() && !Processes::isWebAddress(address))
        return;
    if (!isVisible())
        centreOnScreen();
    show();
    raise();
    activateWindow();
    m_address->setText(address);
    const QUrl url = address.isEmpty() ? QUrl() : QUrl(address, QUrl::TolerantMode);
    // A view whose first address is still due takes this one in its place.
    if (m_view && !m_pendingAddress)
        m_view->open(url);
    else
        m_pendingAddress = url;
}

void BrowserWindow::setDownloadOffer(std::function<bool(const QString& savedPath)> offer) {
    m_downloadOffer = std::move(offer);
}

void BrowserWindow::closeEvent(QCloseEvent* event) {
    // The window goes away as if unloaded, but downloads keep running.
    if (m_view && !m_pendingAddress)
        m_view->open(QUrl());
    else
        m_pendingAddress.reset();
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
