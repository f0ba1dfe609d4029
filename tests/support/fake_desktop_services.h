#pragma once

#include "platform/desktop/desktop_services.h"

#include <QHash>
#include <QSet>
#include <QStringList>
#include <QTemporaryDir>
#include <deque>

// DesktopServices for tests: records every call and answers from a script.
// The file-system operations work on the real disk (tests use temporary
// folders) unless a name in failing makes them fail.
class FakeDesktopServices final : public DesktopServices {
public:
    // The journal of each fake lives in a temporary folder of its own.
    FakeDesktopServices() { setJournalFolder(m_journal.path()); }

    struct StartedProgram {
        QString program;
        QStringList arguments;
        WindowStyle style;
        QString workingFolder;
        bool watched = false; // started by RunWatchedProgram
    };
    struct Message {
        QString text;
        MessageStyle style;
    };

    // Script. An empty queue of picks answers "cancelled".
    std::deque<std::optional<QString>> nextFolders;
    std::deque<std::optional<QString>> nextFiles;
    std::deque<std::optional<QString>> nextSaveFiles;
    std::deque<QStringList> nextFileLists; // PickFiles; empty: cancelled
    QSet<QString> runningProcesses;        // names exitproc answers true for
    bool realProcesses = false;            // start programs and ask the real process table
    int watchedExitCode = 0;               // how a watched program ends without realProcesses
    std::deque<bool> probeAnswers;         // then probeDefault
    bool probeDefault = true;
    bool clipboardKeepsText = true;
    std::deque<bool> questionAnswers; // then questionDefault
    bool questionDefault = false;
    QSet<QString> failing; // operation names, such as "CopyTree"
    // The reason a failing RunProgram gives (without realProcesses).
    QString startFailure = QStringLiteral("execv: Permission denied");
    // An operation whose n-th call (counted from 1) fails, and only that one, for a
    // failure half-way through an action: {"MoveEntry", 3}.
    QHash<QString, int> failingCall;
    std::function<void()> afterEachCopiedFile; // runs on the copying thread

    // Record.
    QStringList calls; // "Operation arg|arg…" in order
    QStringList openedAddresses;
    QStringList openedFolders;
    QList<StartedProgram> startedPrograms;
    QList<Message> messages;
    QStringList questions;
    QStringList probedHosts;
    QString clipboard;
    QList<QList<FileFilter>> fileFilters;
    QStringList pickFolderStarts;              // the start folder of each PickFolder
    QList<files::native::Sight> listingSights; // the sight of each ListFolder
    QStringList suggestedSavePaths;

    QStringList messageTexts() const;

    bool exitproc(const QString& exeName) override;
    std::optional<QString> PickFolder(const QString& title,
                                      const QString& startFolder = QString()) override;
    std::optional<QString> PickFile(const QList<FileFilter>& filters,
                                    const QString& title) override;
    QStringList PickFiles(const QList<FileFilter>& filters, const QString& title) override;
    std::optional<QString> PickSaveFile(const QString& title,
                                        const QString& suggestedPath) override;
    void OpenFolderWindow(const QString& folder) override;
    // Started (with process id 0) unless failing holds "RunProgram"; with
    // realProcesses, started for real, and failing as the system fails it.
    ProgramStart RunProgram(const QString& program, const QStringList& arguments, WindowStyle style,
                            const QString& workingFolder = QString()) override;
    // Recorded in startedPrograms too. Without realProcesses the program has
    // already exited with watchedExitCode.
    std::unique_ptr<WatchedProgram> RunWatchedProgram(const QString& program,
                                                      const QStringList& arguments,
                                                      WindowStyle style,
                                                      const QString& workingFolder) override;
    void LowerPriority(const QString& exeName, qint64 startedProcessId) override;
    void ShowMessage(const QString& text, MessageStyle style) override;
    bool AskYesNo(const QString& text) override;
    bool CopyToClipboard(const QString& text) override;
    bool ReachabilityProbe(const QString& host) override;

    bool FileExists(const QString& path) override;
    QStringList ListSubfolders(const QString& folder) override;
    QStringList ListFiles(const QString& pattern) override;
    files::FolderListing ListFolder(const QString& folder, files::native::Sight sight) override;
    // Failing ones give an input/output error at the source.
    files::Outcome MakeFolder(const QString& path) override;
    files::Outcome MoveEntry(const QString& source, const QString& target) override;
    files::Outcome DeleteEntry(const QString& path) override;
    files::Outcome CopyFileEntry(const QString& source, const QString& target) override;
    files::Outcome CopyTree(const QString& source, const QString& destination,
                            const QString& linkUnchangedFrom = QString(),
                            const CopyProgress& progress = {},
                            bool onlyStillFiles = false) override;
    // Moves into the trash of the test's XDG_DATA_HOME; failing plays a
    // place without a trash.
    files::Outcome MoveToTrash(const QString& path) override;

protected:
    void openWebAddress(const QString& address) override;

private:
    void record(const QString& operation, const QStringList& arguments);
    bool fails(const QString& operation) const;
    CopyProgress withCopyHook(const CopyProgress& progress) const;
    QHash<QString, int> m_callCounts;
    QTemporaryDir m_journal;
};
