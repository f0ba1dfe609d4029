#pragma once

#include "platform/desktop/clipboard.h"
#include "platform/desktop/dialogs.h"
#include "platform/desktop/file_system.h"
#include "platform/desktop/host_probe.h"
#include "platform/desktop/processes.h"

#include <QString>

// All that reaches the desktop, the network probe and the file system, as the
// program builds it once: the window hands each panel the narrow parts it
// uses, so that panels can be driven by a scripted fake.
class DesktopServices : public Dialogs,
                        public Processes,
                        public FileSystem,
                        public Clipboard,
                        public HostProbe {
public:
    // Where the journal of the operations on a player's files is kept
    // (journal/journal.h): a folder of the program's own that outlives a
    // restart. main() sets it; a test sets a folder of its own.
    const QString& journalFolder() const { return m_journalFolder; }
    void setJournalFolder(const QString& folder) { m_journalFolder = folder; }

private:
    QString m_journalFolder;
};
