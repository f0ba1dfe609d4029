// Stands in for quillmere.exe in the installer's test, and for the game's
// win64\starbound.exe in the Windows program's test: started, it writes its
// own path and, on the next line, its working folder into the file
// QUILLMERE_STAND_IN_MARK names.
#include <cstdlib>
#include <fstream>
#include <windows.h>

int main() {
    const wchar_t* mark = _wgetenv(L"QUILLMERE_STAND_IN_MARK");
    if (!mark)
        return 2;
    wchar_t self[MAX_PATH];
    const DWORD length = ::GetModuleFileNameW(nullptr, self, MAX_PATH);
    wchar_t folder[MAX_PATH];
    const DWORD folderLength = ::GetCurrentDirectoryW(MAX_PATH, folder);
    std::ofstream out(mark, std::ios::binary);
    // UTF-8, so that a test reads Chinese folder names back.
    for (const auto& [text, size] : {std::pair{self, length}, std::pair{folder, folderLength}}) {
        char utf8[4 * MAX_PATH];
        const int bytes =
            ::WideCharToMultiByte(CP_UTF8, 0, text, int(size), utf8, sizeof utf8, nullptr, nullptr);
        out.write(utf8, bytes);
        out << '\n';
    }
    return 0;
}
