#pragma once

#include <QDialog>

class QPlainTextEdit;

// The release-history window (Form3): one read-only box with the program's
// releases, newest first. Shown modally; it keeps no state.
class ReleaseHistoryWindow : public QDialog {
    Q_OBJECT
public:
    explicit ReleaseHistoryWindow(QWidget* parent = nullptr);

    // The whole history, lines ending in CR LF.
    static QString releaseHistoryText();

private:
    void createControls();

    QPlainTextEdit* m_historyBox = nullptr;
};
