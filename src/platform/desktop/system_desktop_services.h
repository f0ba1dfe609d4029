/*
 * Declares the real desktop services, which override the dialog, process, probe, clipboard and
 * file-system calls of DesktopServices and keep the window that dialogs are shown over. Until
 * setDialogOwner is called, dialogs and message boxes open without a parent.
 */
#pragma once

#include "platform/desktop/desktop_services.h"

#include <QPointer>
#include <QWidget>

// The real desktop: Qt where Qt has the facility, the per-OS process table
// and echo probe where it does not.
class SystemDesktopServices final : public DesktopServices {
public:
    // Dialogs and message boxes are shown over this window once it is set.
    void setDialogOwner(QWidget* owner) { m_owner = owner; }

    bool exitproc(const QString& exeName) override;
    // Default arguments follow the static type of a call, so these defaults repeat the base's and
    // a call through either type behaves alike.
    std::optional<QString> PickFolder(const QString& title,
                                      const QString& startFolder = QString()) override;
    QStringList PickFiles(const QList<FileFilter>& filters, const QString& title) override;
    std::optional<QString> PickFile(const QList<FileFilter>& filters,
                                    const QString& title) override;
    std::optional<QString> PickSaveFile(const QString& title,
                                        const QString& suggestedPath) override;
    void OpenFolderWindow(const QString& folder) override;
    // Like the base, this declaration keeps an empty working folder as the default, so calls
    // through this class may leave it out.
    ProgramStart RunProgram(const QString& program, const QStringList& arguments, WindowStyle style,
                            const QString& workingFolder = QString()) override;
    std::unique_ptr<WatchedProgram> RunWatchedProgram(const QString& program,
                                                      const QStringList& arguments,
                                                      WindowStyle style,
                                                      const QString& workingFolder) override;
    void LowerPriority(const QString& exeName, qint64 startedProcessId) override;
    // This declaration has no default style, unlike the base, so a call through
    // SystemDesktopServices must name the style.
    void ShowMessage(const QString& text, MessageStyle style) override;
    bool AskYesNo(const QString& text) override;
    bool CopyToClipboard(const QString& text) override;
    bool ReachabilityProbe(const QString& host) override;
    void ProbeReachability(const QString& host, QObject* context,
                           std::function<void(bool reachable)> done) override;

    bool FileExists(const QString& path) override;
    QStringList ListSubfolders(const QString& folder) override;
    QStringList ListFiles(const QString& pattern) override;
    files::FolderListing ListFolder(const QString& folder, files::native::Sight sight) override;
    files::Outcome MakeFolder(const QString& path) override;
    files::Outcome MoveEntry(const QString& source, const QString& target) override;
    files::Outcome DeleteEntry(const QString& path) override;
    files::Outcome CopyFileEntry(const QString& source, const QString& target) override;
    // These defaults match FileSystem's, so a copy without a link source, progress or still-file
    // filter behaves the same through either type.
    files::Outcome CopyTree(const QString& source, const QString& destination,
                            const QString& linkUnchangedFrom = QString(),
                            const CopyProgress& progress = {},
                            bool onlyStillFiles = false) override;
    files::Outcome MoveToTrash(const QString& path) override;

protected:
    // Reached through the base's ViewIE, after its http/https check.
    void openWebAddress(const QString& address) override;

private:
    // A QPointer turns null when the window is destroyed, so dialogs then open without a parent
    // instead of over a widget that is gone.
    QPointer<QWidget> m_owner;
};
