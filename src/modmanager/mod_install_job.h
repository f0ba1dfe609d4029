#pragma once

#include "modinstall/mod_install.h"

class QWidget;

// Unpacks an install plan's MODs (modinstall::stage) as a ui::ProgressJob. A
// large archive shows a modal dialog with the bytes unpacked and a cancel
// button; a small one is over before a dialog would be seen, so it waits
// without one.
class ModInstallJob {
public:
    // Archives larger than this show the dialog.
    static constexpr qint64 kDialogFromBytes = 4 * 1024 * 1024;

    explicit ModInstallJob(QWidget* owner);

    modinstall::StageOutcome stage(const modinstall::InstallPlan& plan);

private:
    QWidget* m_owner;
};
