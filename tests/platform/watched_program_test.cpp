#include "platform/watched_program.h"
#include "test_files.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The program's end reaches its watcher through the event loop.
WatchedProgram::State settledState(const WatchedProgram& program) {
    const QDeadlineTimer deadline(10000);
    while (program.state() == WatchedProgram::State::Running && !deadline.hasExpired()) {
        QCoreApplication::processEvents();
        QThread::msleep(5);
    }
    return program.state();
}

std::unique_ptr<WatchedProgram> shell(const QString& script, const QString& folder = QString()) {
    return programs::startWatched(u"/bin/sh"_s, {u"-c"_s, script}, WindowStyle::ShowCurrent,
                                  folder);
}

TEST(WatchedProgram, TellsHowTheProgramEnded) {
    const struct {
        QString script;
        WatchedProgram::State state;
        int exitCode;
    } cases[] = {
        {u"exit 0"_s, WatchedProgram::State::Exited, 0},
        {u"exit 1"_s, WatchedProgram::State::Exited, 1},
        {u"exit 255"_s, WatchedProgram::State::Exited, 255},
        {u"kill -9 $$"_s, WatchedProgram::State::Failed, 0},
    };
    for (const auto& c : cases) {
        const auto program = shell(c.script);
        EXPECT_EQ(settledState(*program), c.state) << c.script.toStdString();
        if (c.state == WatchedProgram::State::Exited) {
            EXPECT_EQ(program->exitCode(), c.exitCode) << c.script.toStdString();
        }
    }
}

TEST(WatchedProgram, AProgramThatCannotStartHasFailed) {
    QTemporaryDir folder;
    const QString notAProgram = folder.filePath(u"asset_unpacker"_s);
    ASSERT_TRUE(testfiles::write(notAProgram, "no program"));
    for (const QString& program : {notAProgram, folder.filePath(u"missing"_s)}) {
        const auto watched = programs::startWatched(program, {}, WindowStyle::ShowCurrent, {});
        EXPECT_EQ(settledState(*watched), WatchedProgram::State::Failed) << program.toStdString();
    }
}

TEST(WatchedProgram, RunsInItsWorkingFolderAndOutlivesItsWatcher) {
    QTemporaryDir folder;
    const QString written = folder.filePath(u"where.txt"_s);
    // Still running when the watcher goes: it must finish its work all the same.
    shell(u"sleep 0.3; pwd > where.txt"_s, folder.path()).reset();
    const QDeadlineTimer deadline(10000);
    while (testfiles::read(written) == "<missing>" && !deadline.hasExpired()) {
        QCoreApplication::processEvents();
        QThread::msleep(20);
    }
    QThread::msleep(50); // the line may still be on its way
    EXPECT_EQ(testfiles::read(written), QDir(folder.path()).canonicalPath().toUtf8() + '\n');
}

} // namespace
