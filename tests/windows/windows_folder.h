#pragma once

#include <filesystem>
#include <string>
#include <system_error>
#include <windows.h>

// A fresh folder under the Windows temporary folder, removed with its
// content at the end of the test.
class WindowsFolder {
public:
    WindowsFolder() {
        wchar_t temp[MAX_PATH];
        const DWORD length = ::GetTempPathW(MAX_PATH, temp);
        const std::filesystem::path base(std::wstring(temp, length));
        for (unsigned attempt = 0;; ++attempt) {
            m_path = base / ("quillmere-" + std::to_string(::GetCurrentProcessId()) + "-" +
                             std::to_string(::GetTickCount64()) + "-" + std::to_string(attempt));
            std::error_code ec;
            if (std::filesystem::create_directory(m_path, ec))
                break;
        }
    }
    ~WindowsFolder() {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    WindowsFolder(const WindowsFolder&) = delete;
    WindowsFolder& operator=(const WindowsFolder&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    std::filesystem::path operator/(const std::string& name) const { return m_path / name; }

private:
    std::filesystem::path m_path;
};

// The folder holding the running test executable, where the fixtures lie.
inline std::filesystem::path programFolder() {
    wchar_t buffer[MAX_PATH];
    const DWORD length = ::GetModuleFileNameW(nullptr, buffer, MAX_PATH);
    return std::filesystem::path(std::wstring(buffer, length)).parent_path();
}
