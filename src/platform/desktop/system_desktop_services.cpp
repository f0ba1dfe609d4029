/*
 * Carries out each desktop request with Qt, or with the program's own process, probe and file
 * helpers where Qt has none. Dialogs and message boxes are parented to m_owner, which
 * setDialogOwner sets, and every picked path comes back with the platform's native separators. The
 * file-system calls forward to the files functions, and only MoveToTrash reshapes the helper's
 * yes/no into an Outcome. The asynchronous probe runs on the global thread pool. It hands its
 * collected messages and its answer back to the application object's thread, where context is
 * checked before anything is shown.
 */
#include "platform/desktop/system_desktop_services.h"

#include "platform/files/file_operations.h"
#include "platform/files/paths.h"
#include "platform/probe/reachability_probe.h"
#include "platform/processes/process_start.h"
#include "platform/processes/process_table.h"
#include "platform/processes/watched_program.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QThreadPool>
#include <QUrl>
#include <utility>
#include <vector>

namespace {

// The caption of each message box and question this class shows.
const QString kTitle = QStringLiteral("Quillmere");

// "MOD文件(*.mod)" already names its pattern; other descriptions get it added
// so the dialog can read it.
QString qtFilterOf(const FileFilter& filter) {
    // With the description "Images" and the pattern "*.png", named is "(*.png)"; the description
    // lacks it, so the result is "Images (*.png)". "MOD文件(*.mod)" with "*.mod" comes back
    // unchanged.
    const QString named = u'(' + filter.pattern + u')';
    if (filter.description.endsWith(named))
        return filter.description;
    return filter.description + u' ' + named;
}

} // namespace

// TolerantMode lets QUrl correct common mistakes in an address, such as stray spaces. The call is
// reached through the base's ViewIE after its http/https check.
void SystemDesktopServices::openWebAddress(const QString& address) {
    QDesktopServices::openUrl(QUrl(address, QUrl::TolerantMode));
}

// The name goes to the Qt-free process table as a UTF-8 std::string.
bool SystemDesktopServices::exitproc(const QString& exeName) {
    return processes::isRunning(exeName.toStdString());
}

std::optional<QString> SystemDesktopServices::PickFolder(const QString& title,
                                                         const QString& startFolder) {
    // Qt answers a cancel with an empty string. With an empty startFolder, the dialog opens
    // wherever Qt chooses.
    const QString folder = QFileDialog::getExistingDirectory(m_owner, title, startFolder);
    if (folder.isEmpty())
        return std::nullopt;
    return QDir::toNativeSeparators(folder);
}

std::optional<QString> SystemDesktopServices::PickFile(const QList<FileFilter>& filters,
                                                       const QString& title) {
    // Each filter becomes one Qt filter string, and the strings are joined with ";;", which leaves
    // the first in the list preselected.
    QStringList qtFilters;
    for (const FileFilter& filter : filters)
        qtFilters << qtFilterOf(filter);
    // Opens in the program folder every time, whatever folder the user visited before.
    const QString file = QFileDialog::getOpenFileName(m_owner, title, files::programFolder(),
                                                      qtFilters.join(QStringLiteral(";;")));
    if (file.isEmpty())
        return std::nullopt;
    return QDir::toNativeSeparators(file);
}

QStringList SystemDesktopServices::PickFiles(const QList<FileFilter>& filters,
                                             const QString& title) {
    QStringList qtFilters;
    for (const FileFilter& filter : filters)
        qtFilters << qtFilterOf(filter);
    QStringList picked;
    // Qt gives an empty list on cancel, so picked stays empty; otherwise each path is converted in
    // the picker's order.
    for (const QString& file : QFileDialog::getOpenFileNames(m_owner, title, files::programFolder(),
                                                             qtFilters.join(QStringLiteral(";;"))))
        picked << QDir::toNativeSeparators(file);
    return picked;
}

std::optional<QString> SystemDesktopServices::PickSaveFile(const QString& title,
                                                           const QString& suggestedPath) {
    // Qt's save dialog asks by itself before an existing file is replaced; an empty answer means
    // cancel.
    const QString file = QFileDialog::getSaveFileName(m_owner, title, suggestedPath);
    if (file.isEmpty())
        return std::nullopt;
    return QDir::toNativeSeparators(file);
}

void SystemDesktopServices::OpenFolderWindow(const QString& folder) {
    // The desktop's folder opener, never a command line built from the path.
    QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

ProgramStart SystemDesktopServices::RunProgram(const QString& program, const QStringList& arguments,
                                               WindowStyle style, const QString& workingFolder) {
    // A local QProcess is enough, because startDetached starts the program apart from this object,
    // which may then go out of scope at once.
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    // An empty workingFolder leaves the new program in this process's current folder.
    process.setWorkingDirectory(workingFolder);
#ifdef Q_OS_WIN
    // QProcess offers the hook only on Windows; what it does lies in a Qt-free file.
    process.setCreateProcessArgumentsModifier([style](QProcess::CreateProcessArguments* args) {
        // The window style's integer value is passed through as the show command of the start-up
        // info.
        processes::setShowCommand(*args->startupInfo, static_cast<int>(style));
    });
#else
    // Other systems have no such hook, so the style is ignored there.
    Q_UNUSED(style);
#endif
    // errorString gives the system's reason, such as "execv: Permission denied".
    qint64 processId = 0;
    // On failure, errorString carries the reason and the returned id is 0; on success, processId
    // holds the new process's id.
    if (!process.startDetached(&processId))
        return {false, 0, process.errorString()};
    return {true, processId, QString()};
}

std::unique_ptr<WatchedProgram>
SystemDesktopServices::RunWatchedProgram(const QString& program, const QStringList& arguments,
                                         WindowStyle style, const QString& workingFolder) {
    return processes::startWatched(program, arguments, style, workingFolder);
}

void SystemDesktopServices::LowerPriority(const QString& exeName, qint64 startedProcessId) {
    // The started process is lowered first when its id is known (above 0). The loop then skips
    // that id, so no process is lowered twice.
    if (startedProcessId > 0)
        processes::lowerPriority(startedProcessId);
    for (const long long id : processes::idsNamed(exeName.toStdString()))
        if (id != startedProcessId)
            processes::lowerPriority(id);
}

void SystemDesktopServices::ShowMessage(const QString& text, MessageStyle style) {
    // Warning gets Qt's warning icon and Plain gets none. The box is modal over m_owner, which is
    // null when no owner was set or the window is gone.
    QMessageBox box(style == MessageStyle::Warning ? QMessageBox::Warning : QMessageBox::NoIcon,
                    kTitle, text, QMessageBox::Ok, m_owner);
    box.exec();
}

bool SystemDesktopServices::AskYesNo(const QString& text) {
    QMessageBox box(QMessageBox::Question, kTitle, text, QMessageBox::Yes | QMessageBox::No,
                    m_owner);
    box.button(QMessageBox::Yes)->setText(QStringLiteral("是"));
    box.button(QMessageBox::No)->setText(QStringLiteral("否"));
    // Enter or a closed box answers no: nothing happens that was not chosen.
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    // exec returns the standard button that was pressed, so only the Yes button gives true.
    return box.exec() == QMessageBox::Yes;
}

bool SystemDesktopServices::CopyToClipboard(const QString& text) {
    QClipboard* clipboard = QApplication::clipboard();
    clipboard->clear();
    clipboard->setText(text);
    // The read-back decides the result: true only when the clipboard now holds exactly text.
    return clipboard->text() == text;
}

namespace {

// The probe reports styles as plain ints. Only the Warning value, 48, maps to Warning, and any
// other number maps to Plain.
MessageStyle messageStyleOf(int style) {
    return style == int(MessageStyle::Warning) ? MessageStyle::Warning : MessageStyle::Plain;
}

} // namespace

bool SystemDesktopServices::ReachabilityProbe(const QString& host) {
    // In the blocking form, each probe message is shown at once on the calling thread, as the
    // probe reports it.
    return probe::ReachabilityProbe(host, [this](const std::string& text, int style) {
        ShowMessage(QString::fromStdString(text), messageStyleOf(style));
    });
}

void SystemDesktopServices::ProbeReachability(const QString& host, QObject* context,
                                              std::function<void(bool reachable)> done) {
    // The echo waits on a thread of the pool; what the socket library says
    // (Windows) is kept and shown on the window's thread, before the answer.
    // The answer goes by way of the application object, which outlives the
    // pool's threads, and is dropped there if context went meanwhile.
    QThreadPool::globalInstance()->start(
        [this, host, context = QPointer<QObject>(context), done = std::move(done)] {
            // Messages are collected rather than shown, because a pool thread must not open
            // widgets; they are replayed in their order on the application's thread.
            std::vector<std::pair<std::string, int>> messages;
            const bool reachable =
                probe::ReachabilityProbe(host, [&messages](const std::string& text, int style) {
                    messages.emplace_back(text, style);
                });
            // this is captured as a raw pointer, so the services object must still exist when the
            // queued call runs.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [this, context, done, messages = std::move(messages), reachable] {
                    // The QPointer turns null once context is destroyed; then even the collected
                    // messages are not shown.
                    if (!context)
                        return;
                    for (const auto& [text, style] : messages)
                        ShowMessage(QString::fromStdString(text), messageStyleOf(style));
                    done(reachable);
                },
                Qt::QueuedConnection);
        });
}

// These file calls forward unchanged to the files function of the same purpose.
bool SystemDesktopServices::FileExists(const QString& path) {
    return files::fileExists(path);
}
QStringList SystemDesktopServices::ListSubfolders(const QString& folder) {
    return files::listSubfolders(folder);
}
QStringList SystemDesktopServices::ListFiles(const QString& pattern) {
    return files::listFiles(pattern);
}
files::FolderListing SystemDesktopServices::ListFolder(const QString& folder,
                                                       files::native::Sight sight) {
    return files::listFolder(folder, sight);
}
files::Outcome SystemDesktopServices::MakeFolder(const QString& path) {
    return files::makeFolder(path);
}

files::Outcome SystemDesktopServices::MoveEntry(const QString& source, const QString& target) {
    return files::moveEntry(source, target);
}

files::Outcome SystemDesktopServices::DeleteEntry(const QString& path) {
    return files::deleteEntry(path);
}

files::Outcome SystemDesktopServices::CopyFileEntry(const QString& source, const QString& target) {
    return files::copyFile(source, target);
}

files::Outcome SystemDesktopServices::CopyTree(const QString& source, const QString& destination,
                                               const QString& linkUnchangedFrom,
                                               const CopyProgress& progress, bool onlyStillFiles) {
    return files::copyTree(source, destination, linkUnchangedFrom, progress, onlyStillFiles);
}

files::Outcome SystemDesktopServices::MoveToTrash(const QString& path) {
    // files::moveToTrash only says yes or no, so any failure is reported as
    // operation_not_supported at path, whatever its cause.
    if (files::moveToTrash(path))
        return {};
    return {false, path, std::make_error_code(std::errc::operation_not_supported)};
}
