#pragma once

#include "platform/desktop/desktop_services.h"

#include "ui/panel.h"

class QListWidget;

// The multiplayer server panel: one community server with a fixed
// description, copies of its address and chat group number, and links to
// where more servers are published.
class ServerPanel : public ui::Panel {
    Q_OBJECT
public:
    explicit ServerPanel(DesktopServices& services, QWidget* parent = nullptr);

    // Selects the listed server, then brings the panel to the front.
    void openPanel() override;

private:
    void createControls();
    void connectControls();
    void copyAddress();
    void copyGroupNumber();
    void joinGroup();
    void openServerPost();
    void openServerListSite();

    DesktopServices& m_services;
    QListWidget* m_serverList = nullptr;
};
