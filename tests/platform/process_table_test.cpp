/*
 * Tests the process lookup and priority calls against real processes: NamedProcess starts children
 * under chosen names in a temporary folder, and each test asks the processes functions about them.
 * The name tests check exact matching and that a process is gone once ended. The priority tests
 * read the result back with getpriority, and childrenOf scans /proc to find a start script's child
 * so the lowering can be checked on it too.
 */
#include "named_process.h"
#include "platform/processes/process_table.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

TEST(ProcessTable, MatchesTheWholeNameExactly) {
    QTemporaryDir folder;
    NamedProcess tool(folder, u"asset_unpacker.exe"_s); // 18 characters, longer than comm
    ASSERT_GT(tool.id(), 0);
    EXPECT_TRUE(processes::isRunning("asset_unpacker.exe"));
    // Only the whole name, with its case, matches; a shorter prefix or a different case finds
    // nothing.
    EXPECT_FALSE(processes::isRunning("asset_unpacker"));
    EXPECT_FALSE(processes::isRunning("Asset_unpacker.exe"));
    EXPECT_FALSE(processes::isRunning("asset_unpacker.ex"));
    const auto ids = processes::idsNamed("asset_unpacker.exe");
    EXPECT_NE(std::find(ids.begin(), ids.end(), tool.id()), ids.end());
}

TEST(ProcessTable, EndedProcessIsNoLongerFound) {
    QTemporaryDir folder;
    {
        NamedProcess tool(folder, u"asset_packer.exe"_s);
        ASSERT_TRUE(processes::isRunning("asset_packer.exe"));
    }
    // A killed detached child is reaped by init; give it a moment.
    for (int i = 0; i < 50 && processes::isRunning("asset_packer.exe"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(processes::isRunning("asset_packer.exe"));
}

TEST(ProcessTable, LowersPriorityToBelowNormal) {
    QTemporaryDir folder;
    NamedProcess game(folder, u"starbound.exe"_s);
    ASSERT_GT(game.id(), 0);
    EXPECT_TRUE(processes::lowerPriority(game.id()));
    // getpriority may rightly return -1, so errno is cleared first to tell a failure from a value.
    errno = 0;
    EXPECT_EQ(::getpriority(PRIO_PROCESS, id_t(game.id())), 10);
    // An id that no process has gives false.
    EXPECT_FALSE(processes::lowerPriority(999999999));
}

// The processes whose parent is parentId, from /proc/<pid>/stat.
std::vector<long long> childrenOf(qint64 parentId) {
    std::vector<long long> children;
    for (const QString& entry : QDir(u"/proc"_s).entryList(QDir::Dirs)) {
        bool number = false;
        const long long id = entry.toLongLong(&number);
        QFile stat(u"/proc/"_s + entry + u"/stat"_s);
        // Entries such as "self" are not numbers, and a process may end before its stat opens;
        // both are skipped.
        if (!number || !stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = stat.readAll();
        // The command name in parentheses may hold spaces or ')', so fields start after the last
        // ')'; +2 skips ") ", leaving state in fields[0] and the parent id in fields[1].
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1 && fields[1].toLongLong() == parentId)
            children.push_back(id);
    }
    return children;
}

TEST(ProcessTable, LowersThePriorityOfTheProcessesAlreadyStartedToo) {
    // A start script that has started its game before the priority is lowered.
    qint64 script = 0;
    ASSERT_TRUE(
        QProcess::startDetached(u"/bin/sh"_s, {u"-c"_s, u"sleep 30 & wait"_s}, QString(), &script));
    std::vector<long long> games;
    // Polls up to 250 × 20 ms, five seconds, for sh to start sleep.
    for (int i = 0; i < 250 && games.empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        games = childrenOf(script);
    }
    ASSERT_EQ(games.size(), 1u);
    EXPECT_TRUE(processes::lowerPriority(script));
    errno = 0;
    EXPECT_EQ(::getpriority(PRIO_PROCESS, id_t(script)), 10);
    EXPECT_EQ(::getpriority(PRIO_PROCESS, id_t(games[0])), 10);
    ::kill(pid_t(games[0]), SIGKILL);
    ::kill(pid_t(script), SIGKILL);
}

} // namespace
