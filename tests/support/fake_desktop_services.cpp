/*
 * A test double for the desktop services. Every method first records its call, as "name arg|arg"
 * in calls, and bumps a count per operation name. It then answers from queues the test filled, or
 * from defaults. File operations pass through to the real files:: functions. Programs start
 * through QProcess only when realProcesses is set. Failures are injected by name through fails(),
 * which must run after record, because it compares against counts that already include the current
 * call.
 */
#include "fake_desktop_services.h"

#include "platform/files/file_operations.h"
#include "platform/processes/process_table.h"
#include "platform/processes/watched_program.h"

#include <QProcess>

// For example, MoveEntry("a", "b") records "MoveEntry a|b" and raises the MoveEntry count to 1.
void FakeDesktopServices::record(const QString& operation, const QStringList& arguments) {
    calls << operation + u' ' + arguments.join(u'|');
    ++m_callCounts[operation];
}

// Asked right after the operation's call was recorded.
bool FakeDesktopServices::fails(const QString& operation) const {
    // A name in failing fails on every call. failingCall fails only the call whose number matches:
    // with MoveEntry mapped to 2, the first call (count 1) passes through, the second (count 2)
    // fails, and the third passes again.
    if (failing.contains(operation))
        return true;
    const auto from = failingCall.constFind(operation);
    return from != failingCall.cend() && m_callCounts.value(operation) == *from;
}

QStringList FakeDesktopServices::messageTexts() const {
    QStringList texts;
    for (const Message& message : messages)
        texts << message.text;
    return texts;
}

void FakeDesktopServices::openWebAddress(const QString& address) {
    record(QStringLiteral("ViewIE"), {address});
    openedAddresses << address;
}

// The answer comes from the real process table when realProcesses is set, and otherwise from the
// runningProcesses set.
bool FakeDesktopServices::exitproc(const QString& exeName) {
    record(QStringLiteral("exitproc"), {exeName});
    if (realProcesses)
        return processes::isRunning(exeName.toStdString());
    return runningProcesses.contains(exeName);
}

// Each pick records the start folder and hands out the oldest queued answer. An empty queue
// answers nullopt, as a cancelled dialog would.
std::optional<QString> FakeDesktopServices::PickFolder(const QString& title,
                                                       const QString& startFolder) {
    record(QStringLiteral("PickFolder"), {title});
    pickFolderStarts << startFolder;
    if (nextFolders.empty())
        return std::nullopt;
    auto answer = nextFolders.front();
    nextFolders.pop_front();
    return answer;
}

QStringList FakeDesktopServices::PickFiles(const QList<FileFilter>& filters, const QString& title) {
    record(QStringLiteral("PickFiles"), {title});
    // The filters of every call are kept, appended in order, for the test to inspect.
    fileFilters.append(filters);
    if (nextFileLists.empty())
        return {};
    QStringList picked = nextFileLists.front();
    nextFileLists.pop_front();
    return picked;
}

std::optional<QString> FakeDesktopServices::PickFile(const QList<FileFilter>& filters,
                                                     const QString& title) {
    record(QStringLiteral("PickFile"), {title});
    fileFilters << filters;
    if (nextFiles.empty())
        return std::nullopt;
    auto answer = nextFiles.front();
    nextFiles.pop_front();
    return answer;
}

std::optional<QString> FakeDesktopServices::PickSaveFile(const QString& title,
                                                         const QString& suggestedPath) {
    record(QStringLiteral("PickSaveFile"), {title, suggestedPath});
    suggestedSavePaths << suggestedPath;
    if (nextSaveFiles.empty())
        return std::nullopt;
    auto answer = nextSaveFiles.front();
    nextSaveFiles.pop_front();
    return answer;
}

void FakeDesktopServices::OpenFolderWindow(const QString& folder) {
    record(QStringLiteral("OpenFolderWindow"), {folder});
    openedFolders << folder;
}

ProgramStart FakeDesktopServices::RunProgram(const QString& program, const QStringList& arguments,
                                             WindowStyle style, const QString& workingFolder) {
    record(QStringLiteral("RunProgram"), QStringList{program} + arguments);
    startedPrograms << StartedProgram{program, arguments, style, workingFolder};
    // Without real processes nothing is started and the process id is 0. An injected failure
    // returns startFailure as the reason.
    if (!realProcesses) {
        if (fails(QStringLiteral("RunProgram")))
            return {false, 0, startFailure};
        return {true, 0, QString()};
    }
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setWorkingDirectory(workingFolder);
    qint64 processId = 0;
    // startDetached lets the program outlive the local QProcess, which is destroyed on return.
    if (!process.startDetached(&processId))
        return {false, 0, process.errorString()};
    return {true, processId, QString()};
}

namespace {

// Already Exited at creation, so a caller sees the result at once, without an event loop.
class EndedProgram final : public WatchedProgram {
public:
    explicit EndedProgram(int exitCode)
        : m_exitCode(exitCode) {}
    State state() const override { return State::Exited; }
    int exitCode() const override { return m_exitCode; }

private:
    int m_exitCode;
};

} // namespace

std::unique_ptr<WatchedProgram>
FakeDesktopServices::RunWatchedProgram(const QString& program, const QStringList& arguments,
                                       WindowStyle style, const QString& workingFolder) {
    record(QStringLiteral("RunWatchedProgram"), QStringList{program} + arguments);
    // The trailing true marks this start as watched in startedPrograms.
    startedPrograms << StartedProgram{program, arguments, style, workingFolder, true};
    if (!realProcesses)
        return std::make_unique<EndedProgram>(watchedExitCode);
    return processes::startWatched(program, arguments, style, workingFolder);
}

// Only recorded; no process priority is changed.
void FakeDesktopServices::LowerPriority(const QString& exeName, qint64 startedProcessId) {
    record(QStringLiteral("LowerPriority"), {exeName, QString::number(startedProcessId)});
}

void FakeDesktopServices::ShowMessage(const QString& text, MessageStyle style) {
    record(QStringLiteral("ShowMessage"), {text});
    messages << Message{text, style};
}

// Queued answers are used first, in order; once the queue is empty, every question gets
// questionDefault.
bool FakeDesktopServices::AskYesNo(const QString& text) {
    record(QStringLiteral("AskYesNo"), {text});
    questions << text;
    if (questionAnswers.empty())
        return questionDefault;
    const bool answer = questionAnswers.front();
    questionAnswers.pop_front();
    return answer;
}

bool FakeDesktopServices::CopyToClipboard(const QString& text) {
    record(QStringLiteral("CopyToClipboard"), {text});
    // With clipboardKeepsText off, the stored text differs from what was asked, so the read-back
    // comparison returns false.
    clipboard = clipboardKeepsText ? text : QStringLiteral("changed by another program");
    return clipboard == text;
}

// Hosts are answered like questions: from the queue first, then probeDefault.
bool FakeDesktopServices::ReachabilityProbe(const QString& host) {
    record(QStringLiteral("ReachabilityProbe"), {host});
    probedHosts << host;
    if (probeAnswers.empty())
        return probeDefault;
    const bool answer = probeAnswers.front();
    probeAnswers.pop_front();
    return answer;
}

bool FakeDesktopServices::FileExists(const QString& path) {
    record(QStringLiteral("FileExists"), {path});
    // The && short-circuits, so an injected failure answers false without touching the disk.
    return !fails(QStringLiteral("FileExists")) && files::fileExists(path);
}

QStringList FakeDesktopServices::ListSubfolders(const QString& folder) {
    record(QStringLiteral("ListSubfolders"), {folder});
    return fails(QStringLiteral("ListSubfolders")) ? QStringList() : files::listSubfolders(folder);
}

QStringList FakeDesktopServices::ListFiles(const QString& pattern) {
    record(QStringLiteral("ListFiles"), {pattern});
    return fails(QStringLiteral("ListFiles")) ? QStringList() : files::listFiles(pattern);
}

files::FolderListing FakeDesktopServices::ListFolder(const QString& folder,
                                                     files::native::Sight sight) {
    record(QStringLiteral("ListFolder"), {folder});
    // The sight of each listing is kept, so a test can check how the folder was asked to be read.
    listingSights << sight;
    return fails(QStringLiteral("ListFolder")) ? files::FolderListing()
                                               : files::listFolder(folder, sight);
}

// The caller's progress, then the test's hook, after each copied file.
FileSystem::CopyProgress FakeDesktopServices::withCopyHook(const CopyProgress& progress) const {
    // this is captured, so the fake must outlive any copy that uses the returned callback. Running
    // the hook after each file lets a test act between one file and the next.
    return [this, progress](qint64 files, qint64 bytes) {
        if (progress)
            progress(files, bytes);
        if (afterEachCopiedFile)
            afterEachCopiedFile();
    };
}

namespace {

files::Outcome injectedFailure(const QString& at) {
    // Reports failure at the given path with io_error.
    return {false, at, std::make_error_code(std::errc::io_error), false};
}

} // namespace

files::Outcome FakeDesktopServices::MakeFolder(const QString& path) {
    record(QStringLiteral("MakeFolder"), {path});
    return fails(QStringLiteral("MakeFolder")) ? injectedFailure(path) : files::makeFolder(path);
}

files::Outcome FakeDesktopServices::MoveEntry(const QString& source, const QString& target) {
    record(QStringLiteral("MoveEntry"), {source, target});
    // An injected failure is reported at the source, not the target.
    return fails(QStringLiteral("MoveEntry")) ? injectedFailure(source)
                                              : files::moveEntry(source, target);
}

files::Outcome FakeDesktopServices::DeleteEntry(const QString& path) {
    record(QStringLiteral("DeleteEntry"), {path});
    return fails(QStringLiteral("DeleteEntry")) ? injectedFailure(path) : files::deleteEntry(path);
}

files::Outcome FakeDesktopServices::CopyFileEntry(const QString& source, const QString& target) {
    record(QStringLiteral("CopyFileEntry"), {source, target});
    return fails(QStringLiteral("CopyFileEntry")) ? injectedFailure(source)
                                                  : files::copyFile(source, target);
}

files::Outcome FakeDesktopServices::CopyTree(const QString& source, const QString& destination,
                                             const QString& linkUnchangedFrom,
                                             const CopyProgress& progress, bool onlyStillFiles) {
    // The source, destination and earlier tree are recorded, but not onlyStillFiles or the
    // progress callback.
    record(QStringLiteral("CopyTree"), {source, destination, linkUnchangedFrom});
    return fails(QStringLiteral("CopyTree"))
               ? injectedFailure(source)
               : files::copyTree(source, destination, linkUnchangedFrom, withCopyHook(progress),
                                 onlyStillFiles);
}

files::Outcome FakeDesktopServices::MoveToTrash(const QString& path) {
    record(QStringLiteral("MoveToTrash"), {path});
    // files::moveToTrash answers only yes or no. Any no, real or injected, becomes
    // operation_not_supported at the path, and success is a default Outcome.
    if (!fails(QStringLiteral("MoveToTrash")) && files::moveToTrash(path))
        return {};
    return {false, path, std::make_error_code(std::errc::operation_not_supported)};
}
