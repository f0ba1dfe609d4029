#pragma once

#include <QFrame>

namespace ui {

// One panel of the main window's content area: of the area's size and
// opaque, so the panel in front hides the others. Its menu button calls
// openPanel.
class Panel : public QFrame {
    Q_OBJECT
public:
    Panel(const QString& objectName, QWidget* parent);

    // Brings the panel to the front, with whatever it reads on opening.
    virtual void openPanel() = 0;

    // Another game folder was chosen while this panel is in front. A panel
    // that lists the folder's entries reads them anew, so that no action
    // reaches an entry the user never saw listed; the others keep what they
    // show.
    virtual void reloadForNewGameFolder() {}
};

} // namespace ui
