#include "platform/process_table.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

// A real process whose executable carries the given name: a copy of sleep.
class NamedProcess {
public:
    NamedProcess(const QTemporaryDir& folder, const QString& name) {
        const QString path = folder.filePath(name);
        QFile::copy(u"/bin/sleep"_s, path);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QProcess::startDetached(path, {u"30"_s}, QString(), &m_id);
    }
    ~NamedProcess() {
        if (m_id > 0)
            ::kill(pid_t(m_id), SIGKILL);
    }
    qint64 id() const { return m_id; }

private:
    qint64 m_id = 0;
};

TEST(ProcessTable, MatchesTheWholeNameExactly) {
    QTemporaryDir folder;
    NamedProcess tool(folder, u"asset_unpacker.exe"_s); // 18 characters, longer than comm
    ASSERT_GT(tool.id(), 0);
    EXPECT_TRUE(proctable::isRunning("asset_unpacker.exe"));
    EXPECT_FALSE(proctable::isRunning("asset_unpacker"));
    EXPECT_FALSE(proctable::isRunning("Asset_unpacker.exe"));
    EXPECT_FALSE(proctable::isRunning("asset_unpacker.ex"));
    const auto ids = proctable::idsNamed("asset_unpacker.exe");
    EXPECT_NE(std::find(ids.begin(), ids.end(), tool.id()), ids.end());
}

TEST(ProcessTable, EndedProcessIsNoLongerFound) {
    QTemporaryDir folder;
    {
        NamedProcess tool(folder, u"asset_packer.exe"_s);
        ASSERT_TRUE(proctable::isRunning("asset_packer.exe"));
    }
    // A killed detached child is reaped by init; give it a moment.
    for (int i = 0; i < 50 && proctable::isRunning("asset_packer.exe"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(proctable::isRunning("asset_packer.exe"));
}

TEST(ProcessTable, LowersPriorityToBelowNormal) {
    QTemporaryDir folder;
    NamedProcess game(folder, u"starbound.exe"_s);
    ASSERT_GT(game.id(), 0);
    EXPECT_TRUE(proctable::lowerPriority(game.id()));
    errno = 0;
    EXPECT_EQ(::getpriority(PRIO_PROCESS, id_t(game.id())), 10);
    EXPECT_FALSE(proctable::lowerPriority(999999999));
}

} // namespace
