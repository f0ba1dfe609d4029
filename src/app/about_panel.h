#pragma once

#include "ui/panel.h"

class Processes;

// The About panel (Frame18): fixed texts about the program and its helpers,
// the link to the board offering the source code and a picture that opens
// the community wiki on a double click.
class AboutPanel : public ui::Panel {
    Q_OBJECT
public:
    AboutPanel(Processes& processes, const QString& settingsFile, QWidget* parent = nullptr);

    void openPanel() override;

private:
    void createControls();
    void addLine(const QString& text, int top);

    Processes& m_processes;
    const QString m_settingsFile;
};
