#pragma once

#include <filesystem>
#include <string>
#include <windows.h>

// Under Wine a test may run a program of the Unix system (Wine starts one
// named by its Z: path as a Unix process) to make what no Windows call makes
// there, such as a symbolic link.

inline bool underWine() {
    const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
    return ntdll && ::GetProcAddress(ntdll, "wine_get_version");
}

// Runs the Unix program (for example LR"(Z:\bin\ln)") with the command line,
// whose first word is the program's name, in folder; false when it could not
// be started. Wine does not always tell a Unix program's end or exit code, so
// the caller waits for what the program makes.
inline bool runUnixProgram(const wchar_t* program, std::wstring commandLine,
                           const std::filesystem::path& folder) {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    if (!::CreateProcessW(program, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                          folder.c_str(), &startup, &info))
        return false;
    ::CloseHandle(info.hThread);
    ::WaitForSingleObject(info.hProcess, 30000);
    ::CloseHandle(info.hProcess);
    return true;
}

// Waits up to five seconds for the entry to be there (or gone).
inline bool waitForEntry(const std::filesystem::path& entry, bool there = true) {
    for (int wait = 0; wait < 100; ++wait, ::Sleep(50))
        if ((::GetFileAttributesW(entry.c_str()) != INVALID_FILE_ATTRIBUTES) == there)
            return true;
    return false;
}
