#pragma once

#include <QUrl>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class Dialogs;
class Processes;
class QLabel;
class QLineEdit;
class QProgressBar;
namespace webviews {
class BrowserView;
class ModuleLoader;
} // namespace webviews

// The built-in browser ("Form2") for download pages that do not open properly
// in the default browser: an address box that only the program fills and a
// web view whose pages cannot raise dialogs of their own, under an empty
// caption. One window serves the whole run; closing hides it and the next
// hand-off shows it again. Files the pages download are saved where the user
// chooses.
//
// The window comes at once; its view comes once the browser engine has loaded
// aside, and a short text stands in its place until then. Without the engine
// the window goes and the address goes to the default browser.
class BrowserWindow : public QWidget {
    Q_OBJECT
public:
    // The window's web view comes from webViews, as soon as it is loaded.
    BrowserWindow(Dialogs& dialogs, Processes& processes, webviews::ModuleLoader& webViews,
                  QWidget* parent = nullptr);
    ~BrowserWindow() override;

    // Shows the window without blocking (an open one comes forward), puts
    // address into the address box and opens it. Only http:// and https://
    // addresses are opened; the empty address shows an empty page.
    void showAddress(const QString& address);
    // Hears of each finished download; true when it has offered to install
    // the file, so the window's own finished message is left out.
    void setDownloadOffer(std::function<bool(const QString& savedPath)> offer);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void createControls();
    // Puts the view in its place; the address asked for goes to it in a later
    // turn of the event loop.
    void takeView(std::unique_ptr<webviews::BrowserView> view);
    // Without the engine: the window goes, and the address it was to show
    // goes to the default browser.
    void handOverToDefaultBrowser();
    void centreOnScreen();
    void showDownloadProgress(const QString& text, int percent);

    Dialogs& m_dialogs;
    Processes& m_processes;
    QLineEdit* m_address = nullptr;
    std::unique_ptr<webviews::BrowserView> m_view;
    QLabel* m_standIn = nullptr;
    // What the view is to open once it is made; nothing: nothing asked yet.
    std::optional<QUrl> m_pendingAddress;
    QProgressBar* m_progress = nullptr;
    std::function<bool(const QString&)> m_downloadOffer;
};
