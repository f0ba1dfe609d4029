#pragma once

#include <QWidget>

class DesktopServices;
class DownloadSaver;
class QLineEdit;
class QProgressBar;
class QWebEngineProfile;
class QWebEngineView;

// The built-in browser ("Form2") for download pages that do not open properly
// in the default browser: an address box that only the program fills and a
// web view whose pages cannot raise dialogs of their own, under an empty
// caption. One window serves the whole run; closing hides it and the next
// hand-off shows it again. Files the pages download are saved where the user
// chooses.
class BrowserWindow : public QWidget {
    Q_OBJECT
public:
    explicit BrowserWindow(DesktopServices& services, QWidget* parent = nullptr);
    ~BrowserWindow() override;

    // Shows the window without blocking (an open one comes forward), puts
    // address into the address box and opens it. Only http:// and https://
    // addresses are opened; the empty address shows an empty page.
    void showAddress(const QString& address);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void createControls();
    void connectControls();
    void centreOnScreen();
    void showDownloadProgress(const QString& text, int percent);

    DesktopServices& m_services;
    QWebEngineProfile* m_profile = nullptr;
    QLineEdit* m_address = nullptr;
    QWebEngineView* m_view = nullptr;
    QProgressBar* m_progress = nullptr;
    DownloadSaver* m_downloads = nullptr;
};
