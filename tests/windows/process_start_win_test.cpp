#include "platform/processes/process_start.h"
#include "windows_folder.h"

#include <gtest/gtest.h>
#include <string>
#include <windows.h>

namespace {

// Starts the fixture with the description as given and answers its exit
// code: the show command the new process found, 1000 for none.
DWORD showCommandSeenByNewProcess(STARTUPINFOW startup) {
    const std::filesystem::path exe = programFolder() / "fixture_show_command.exe";
    std::wstring commandLine = L"\"" + exe.wstring() + L"\"";
    PROCESS_INFORMATION info{};
    if (!::CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                          nullptr, &startup, &info))
        return 0;
    ::CloseHandle(info.hThread);
    DWORD code = 0;
    if (::WaitForSingleObject(info.hProcess, 30000) != WAIT_OBJECT_0 ||
        !::GetExitCodeProcess(info.hProcess, &code))
        code = 0;
    ::CloseHandle(info.hProcess);
    return code;
}

TEST(WindowsProcessStart, TheNewProcessGetsTheWindowStyle) {
    STARTUPINFOW plain{};
    plain.cb = sizeof plain;
    ASSERT_EQ(showCommandSeenByNewProcess(plain), 1000u);

    // The program's two styles: normal and activated, shown as it is.
    for (const int style : {SW_SHOWNORMAL, SW_SHOW}) {
        SCOPED_TRACE(style);
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        processes::setShowCommand(startup, style);
        EXPECT_EQ(showCommandSeenByNewProcess(startup), static_cast<DWORD>(style));
    }
}

TEST(WindowsProcessStart, FlagsAlreadySetStay) {
    // QProcess fills the description before the hook runs.
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES | STARTF_FORCEOFFFEEDBACK;
    processes::setShowCommand(startup, SW_SHOW);
    EXPECT_EQ(startup.dwFlags, static_cast<DWORD>(STARTF_USESTDHANDLES | STARTF_FORCEOFFFEEDBACK |
                                                  STARTF_USESHOWWINDOW));
    EXPECT_EQ(startup.wShowWindow, SW_SHOW);
}

TEST(WindowsProcessStart, AWatchedToolGetsAConsoleOfItsOwn) {
    // As QProcess hands them over for a program whose output it would read.
    unsigned long flags = CREATE_NO_WINDOW | CREATE_UNICODE_ENVIRONMENT;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    processes::giveOwnConsole(flags, startup, SW_SHOWNORMAL);
    EXPECT_EQ(flags, static_cast<unsigned long>(CREATE_NEW_CONSOLE | CREATE_UNICODE_ENVIRONMENT));
    EXPECT_EQ(startup.dwFlags, static_cast<DWORD>(STARTF_USESHOWWINDOW));
    EXPECT_EQ(showCommandSeenByNewProcess(startup), static_cast<DWORD>(SW_SHOWNORMAL));
}

} // namespace
