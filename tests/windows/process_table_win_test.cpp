/*
 * Tests the process table's name lookup and priority lowering against real Windows processes.
 * NamedProcess copies the sleeper fixture under a chosen name into a folder, starts it, and
 * terminates it on end() or destruction, so each test's processes live only as long as the test.
 * Since id() answers 0 when the start failed, every test asserts a positive id before checking the
 * table. The tests check exact, case-sensitive name matching, that every process of a name is
 * found, that the name disappears once they end, and that lowerPriority lowers a normal process
 * but fails for ids with no process.
 */
#include "platform/processes/process_table.h"
#include "windows_folder.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <windows.h>

namespace {

// A real Windows process whose executable carries the given name: a copy of
// the sleeper fixture, started from a fresh folder and ended with the test.
class NamedProcess {
public:
    NamedProcess(const WindowsFolder& folder, const std::string& name) {
        const std::filesystem::path exe = folder / name;
        std::error_code ec;
        // The error code keeps a failed copy from throwing; the start below then fails and id()
        // stays 0.
        std::filesystem::copy_file(programFolder() / "fixture_sleeper.exe", exe, ec);
        std::wstring commandLine = L"\"" + exe.wstring() + L"\" 60000";
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        // Only the process handle is kept; the thread handle is closed at once because nothing
        // here uses it.
        if (::CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                             nullptr, &startup, &m_info)) {
            ::CloseHandle(m_info.hThread);
        }
    }
    ~NamedProcess() { end(); }
    NamedProcess(const NamedProcess&) = delete;
    NamedProcess& operator=(const NamedProcess&) = delete;

    // m_info starts zeroed, so a failed start leaves hProcess null and this answers 0.
    long long id() const { return m_info.hProcess ? m_info.dwProcessId : 0; }
    HANDLE handle() const { return m_info.hProcess; }
    void end() {
        if (!m_info.hProcess)
            return;
        ::TerminateProcess(m_info.hProcess, 0);
        ::WaitForSingleObject(m_info.hProcess, 5000);
        ::CloseHandle(m_info.hProcess);
        // Nulling the handle makes a second call, such as the destructor's after a test's own
        // end(), do nothing.
        m_info.hProcess = nullptr;
    }

private:
    PROCESS_INFORMATION m_info{};
};

bool contains(const std::vector<long long>& ids, long long id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

TEST(WindowsProcessTable, FindsAProcessByItsExactName) {
    WindowsFolder folder;
    NamedProcess tool(folder, "asset_unpacker.exe");
    ASSERT_GT(tool.id(), 0);
    EXPECT_TRUE(processes::isRunning("asset_unpacker.exe"));
    EXPECT_TRUE(contains(processes::idsNamed("asset_unpacker.exe"), tool.id()));
    // Neither a prefix of the name nor another case of it.
    EXPECT_FALSE(processes::isRunning("asset_unpacker"));
    EXPECT_FALSE(processes::isRunning("Asset_unpacker.exe"));
    EXPECT_FALSE(processes::isRunning("asset_unpacker.ex"));
    EXPECT_FALSE(processes::isRunning(""));
}

TEST(WindowsProcessTable, EveryProcessOfTheNameAndNoLongerOnceEnded) {
    WindowsFolder first;
    WindowsFolder second;
    NamedProcess one(first, "asset_packer.exe");
    NamedProcess two(second, "asset_packer.exe");
    ASSERT_GT(one.id(), 0);
    ASSERT_GT(two.id(), 0);
    const auto ids = processes::idsNamed("asset_packer.exe");
    EXPECT_TRUE(contains(ids, one.id()));
    EXPECT_TRUE(contains(ids, two.id()));
    // end() waits for each process to exit, so the name must no longer be found by the check
    // below.
    one.end();
    two.end();
    EXPECT_FALSE(processes::isRunning("asset_packer.exe"));
}

TEST(WindowsProcessTable, LowersAStartedProcessToBelowNormal) {
    WindowsFolder folder;
    NamedProcess game(folder, "starbound.exe");
    ASSERT_GT(game.id(), 0);
    // Checking the starting class first ties the later change to lowerPriority rather than to how
    // the process was started.
    ASSERT_EQ(::GetPriorityClass(game.handle()), static_cast<DWORD>(NORMAL_PRIORITY_CLASS));
    EXPECT_TRUE(processes::lowerPriority(game.id()));
    EXPECT_EQ(::GetPriorityClass(game.handle()), static_cast<DWORD>(BELOW_NORMAL_PRIORITY_CLASS));
}

TEST(WindowsProcessTable, LowerPriorityOfNoProcessFails) {
    EXPECT_FALSE(processes::lowerPriority(0));
    EXPECT_FALSE(processes::lowerPriority(-1));
    EXPECT_FALSE(processes::lowerPriority(0x7ffffffc)); // no process has this id
}

} // namespace
