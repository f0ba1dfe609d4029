#pragma once

#include <QWidget>
#include <functional>
#include <memory>

class DesktopServices;
class QLineEdit;
class QProgressBar;
namespace webviews {
class BrowserView;
class Module;
} // namespace webviews

// The built-in browser ("Form2") for download pages that do not open properly
// in the default browser: an address box that only the program fills and a
// web view whose pages cannot raise dialogs of their own, under an empty
// caption. One window serves the whole run; closing hides it and the next
// hand-off shows it again. Files the pages download are saved where the user
// chooses.
class BrowserWindow : public QWidget {
    Q_OBJECT
public:
    // The window's web view comes from webViews, as the window is made.
    BrowserWindow(DesktopServices& services, webviews::Module& webViews, QWidget* parent = nullptr);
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
    void createControls(webviews::Module& webViews);
    void centreOnScreen();
    void showDownloadProgress(const QString& text, int percent);

    DesktopServices& m_services;
    QLineEdit* m_address = nullptr;
    std::unique_ptr<webviews::BrowserView> m_view;
    QProgressBar* m_progress = nullptr;
    std::function<bool(const QString&)> m_downloadOffer;
};
