#pragma once

#include "platform/desktop/clipboard.h"
#include "platform/desktop/dialogs.h"
#include "platform/desktop/processes.h"

#include "ui/panel.h"

class QListWidget;

// The multiplayer server panel: one community server with a fixed
// description, copies of its address and chat group number, and links to
// where more servers are published.
class ServerPanel : public ui::Panel {
    Q_OBJECT
public:
    explicit ServerPanel(Dialogs& dialogs, Processes& processes, Clipboard& clipboard,
                         QWidget* parent = nullptr);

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

    Dialogs& m_dialogs;
    Processes& m_processes;
    Clipboard& m_clipboard;
    QListWidget* m_serverList = nullptr;
};
