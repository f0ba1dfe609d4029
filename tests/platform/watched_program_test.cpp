/*
 * Checks processes::startWatched by running short shell scripts: their exit codes, a killed or
 * crashed shell as Failed, programs that cannot start, and the working folder. It also checks that
 * a program finishes after its WatchedProgram is destroyed. State changes arrive only through the
 * event loop, so every wait pumps events until a deadline instead of blocking.
 */
#include "platform/processes/watched_program.h"
#include "test_files.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The program's end reaches its watcher through the event loop.
WatchedProgram::State settledState(const WatchedProgram& program) {
    // The wait lasts at most 10 seconds, pumping events every 5 ms. A program that never ends is
    // returned as Running, so the test fails on a comparison instead of hanging.
    const QDeadlineTimer deadline(10000);
    while (program.state() == WatchedProgram::State::Running && !deadline.hasExpired()) {
        QCoreApplication::processEvents();
        QThread::msleep(5);
    }
    return program.state();
}

// The script goes through cmd.exe /c or /bin/sh -c, and folder is passed on as the working folder
// (empty means none given).
std::unique_ptr<WatchedProgram> shell(const QString& script, const QString& folder = QString()) {
#ifdef Q_OS_WIN
    return processes::startWatched(u"cmd.exe"_s, {u"/c"_s, script}, WindowStyle::ShowCurrent,
                                   folder);
#else
    return processes::startWatched(u"/bin/sh"_s, {u"-c"_s, script}, WindowStyle::ShowCurrent,
                                   folder);
#endif
}

// The exit code is compared only for Exited cases. kill -9 $$ ends the shell itself by a signal,
// so it has no exit status and must count as Failed.
TEST(WatchedProgram, TellsHowTheProgramEnded) {
    const struct {
        QString script;
        WatchedProgram::State state;
        int exitCode;
    } cases[] = {
        {u"exit 0"_s, WatchedProgram::State::Exited, 0},
        {u"exit 1"_s, WatchedProgram::State::Exited, 1},
        {u"exit 255"_s, WatchedProgram::State::Exited, 255},
#ifdef Q_OS_WIN
        // An exit status with the top bit set is how Windows tells of a crash.
        {u"exit -1073741819"_s, WatchedProgram::State::Failed, 0},
#else
        {u"kill -9 $$"_s, WatchedProgram::State::Failed, 0},
#endif
    };
    for (const auto& c : cases) {
        const auto program = shell(c.script);
        EXPECT_EQ(settledState(*program), c.state) << c.script.toStdString();
        if (c.state == WatchedProgram::State::Exited) {
            EXPECT_EQ(program->exitCode(), c.exitCode) << c.script.toStdString();
        }
    }
}

// One path exists but holds only text, and the other does not exist. Both must end as Failed
// rather than stay Running.
TEST(WatchedProgram, AProgramThatCannotStartHasFailed) {
    QTemporaryDir folder;
    const QString notAProgram = folder.filePath(u"asset_unpacker"_s);
    ASSERT_TRUE(testfiles::write(notAProgram, "no program"));
    for (const QString& program : {notAProgram, folder.filePath(u"missing"_s)}) {
        const auto watched = processes::startWatched(program, {}, WindowStyle::ShowCurrent, {});
        EXPECT_EQ(settledState(*watched), WatchedProgram::State::Failed) << program.toStdString();
    }
}

TEST(WatchedProgram, RunsInItsWorkingFolderAndOutlivesItsWatcher) {
    QTemporaryDir folder;
    const QString written = folder.filePath(u"where.txt"_s);
    // Still running when the watcher goes: it must finish its work all the same.
#ifdef Q_OS_WIN
    // The build's own drive, not the temporary folder's.
    const QString sleeper = QDir::toNativeSeparators(
        QFileInfo(QStringLiteral(QUILLMERE_SLEEPER_PATH)).absoluteFilePath());
    shell(sleeper + u" 300 & cd > where.part & move where.part where.txt"_s, folder.path()).reset();
    const QByteArray expected =
        QDir::toNativeSeparators(QDir(folder.path()).canonicalPath()).toLocal8Bit() + "\r\n";
#else
    // reset() destroys the watcher at once while the script still sleeps. Writing where.part and
    // then renaming it means the poll below never reads a half-written file.
    shell(u"sleep 0.3; pwd > where.part; mv where.part where.txt"_s, folder.path()).reset();
    // canonicalPath is compared because pwd prints the resolved folder, which may differ from the
    // temporary path if that path runs through a link.
    const QByteArray expected = QDir(folder.path()).canonicalPath().toUtf8() + '\n';
#endif
    const QDeadlineTimer deadline(10000);
    // The poll stops as soon as the renamed file appears, or after 10 seconds.
    while (testfiles::read(written) == "<missing>" && !deadline.hasExpired()) {
        QCoreApplication::processEvents();
        QThread::msleep(20);
    }
    EXPECT_EQ(testfiles::read(written), expected);
    // Its end still reaches the process object left behind, which then goes.
    const QDeadlineTimer settle(500);
    while (!settle.hasExpired()) {
        QCoreApplication::processEvents();
        // Posted DeferredDelete events are sent explicitly, so objects queued with deleteLater are
        // actually deleted within the test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QThread::msleep(20);
    }
}

} // namespace
