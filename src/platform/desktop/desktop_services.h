#pragma once

#include "platform/files/file_operations.h"
#include "platform/processes/watched_program.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

// Message box styles the program uses: plain OK, or OK with a warning icon.
enum class MessageStyle { Plain = 0, Warning = 48 };

// One entry of a file picker's list: what the user reads and the pattern.
struct FileFilter {
    QString description;
    QString pattern;
};

// Everything that reaches the desktop, the network probe and the file system,
// behind one interface so that panels can be driven by a scripted fake.
// Nothing here raises an error: a failed call gives an empty or false result.
class DesktopServices {
public:
    virtual ~DesktopServices() = default;

    // Opens a web address in the default browser. Only http:// and https://
    // addresses are opened; anything else (addresses come from a remote page)
    // is dropped silently.
    void ViewIE(const QString& address);
    static bool isWebAddress(const QString& address);

    // True when a process whose executable is named exactly exeName runs.
    virtual bool exitproc(const QString& exeName) = 0;

    // A folder path, or nothing when the user cancelled. A drive root keeps its
    // trailing separator. The dialog opens at startFolder when one is given.
    virtual std::optional<QString> PickFolder(const QString& title,
                                              const QString& startFolder = QString()) = 0;
    // A file path, or nothing when cancelled; the first filter is preselected
    // and the dialog opens in the program folder.
    virtual std::optional<QString> PickFile(const QList<FileFilter>& filters,
                                            const QString& title) = 0;
    // Several files picked at once, as the picker lists them; empty when
    // cancelled. Opens like PickFile.
    virtual QStringList PickFiles(const QList<FileFilter>& filters, const QString& title) = 0;
    // Where to save a file: a full path, or nothing when cancelled. The dialog
    // opens on suggestedPath and asks before an existing file is replaced.
    virtual std::optional<QString> PickSaveFile(const QString& title,
                                                const QString& suggestedPath) = 0;
    virtual void OpenFolderWindow(const QString& folder) = 0;
    // Starts program with its own argument list (never through a shell), in
    // workingFolder or, without one, the program's current folder, without
    // waiting.
    virtual ProgramStart RunProgram(const QString& program, const QStringList& arguments,
                                    WindowStyle style,
                                    const QString& workingFolder = QString()) = 0;
    // RunProgram for a caller that must learn how the program ended.
    virtual std::unique_ptr<WatchedProgram> RunWatchedProgram(const QString& program,
                                                              const QStringList& arguments,
                                                              WindowStyle style,
                                                              const QString& workingFolder) = 0;
    // Gives startedProcessId and every process named exeName a below-normal
    // priority. Failures are silent.
    virtual void LowerPriority(const QString& exeName, qint64 startedProcessId) = 0;
    virtual void ShowMessage(const QString& text, MessageStyle style = MessageStyle::Plain) = 0;
    // A question with the buttons yes and no, no preselected; true for yes.
    virtual bool AskYesNo(const QString& text) = 0;
    // True when the clipboard afterwards holds exactly text.
    virtual bool CopyToClipboard(const QString& text) = 0;
    // One ICMP echo to host; true only when an echo with data came back.
    virtual bool ReachabilityProbe(const QString& host) = 0;

    // File system. Paths are full paths; failures do nothing and give false.
    virtual bool FileExists(const QString& path) = 0;
    virtual QStringList ListSubfolders(const QString& folder) = 0;
    virtual QStringList ListFiles(const QString& pattern) = 0;
    // The subfolders and files of a folder, read in one pass: the visible
    // ones, or with Sight::Game those the game would load from a MOD folder.
    virtual files::FolderListing ListFolder(const QString& folder, files::native::Sight sight) = 0;
    virtual bool MakeFolder(const QString& path) = 0;
    virtual bool RenamePath(const QString& oldPath, const QString& newPath) = 0;
    virtual bool RemoveFile(const QString& pattern) = 0;
    virtual bool MoveFolder(const QString& source, const QString& destination) = 0;
    virtual bool DeleteFolder(const QString& path) = 0;
    virtual bool CopyFolder(const QString& source, const QString& destination) = 0;
    // CopyFolder telling the files and bytes copied so far after each file. It
    // touches no widget, so a caller may run it on a worker thread.
    using CopyProgress = std::function<void(qint64 files, qint64 bytes)>;
    virtual bool CopyFolderWithProgress(const QString& source, const QString& destination,
                                        const CopyProgress& progress) {
        Q_UNUSED(progress);
        return CopyFolder(source, destination);
    }

    // The operations on a player's files that say why they failed
    // (files::moveEntry, deleteEntry, copyFile, copyTree, moveToTrash).
    // CopyTree may run on a worker thread.
    virtual files::Outcome MoveEntry(const QString& source, const QString& target) = 0;
    virtual files::Outcome DeleteEntry(const QString& path) = 0;
    virtual files::Outcome CopyFileEntry(const QString& source, const QString& target) = 0;
    virtual files::Outcome CopyTree(const QString& source, const QString& destination,
                                    const QString& linkUnchangedFrom, const CopyProgress& progress,
                                    bool onlyStillFiles = false) = 0;
    virtual bool MoveToTrash(const QString& path) = 0;

    // Where the journal of the operations on a player's files is kept
    // (journal/journal.h): a folder of the program's own that outlives a
    // restart. main() sets it; a test sets a folder of its own.
    const QString& journalFolder() const { return m_journalFolder; }
    void setJournalFolder(const QString& folder) { m_journalFolder = folder; }

protected:
    virtual void openWebAddress(const QString& address) = 0;

private:
    QString m_journalFolder;
};
