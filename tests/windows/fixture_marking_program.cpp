// Stands in for quillmere.exe in the installer's test: started, it writes
// its own path into the file QUILLMERE_STAND_IN_MARK names.
#include <cstdlib>
#include <fstream>
#include <windows.h>

int main() {
    const wchar_t* mark = _wgetenv(L"QUILLMERE_STAND_IN_MARK");
    if (!mark)
        return 2;
    wchar_t self[MAX_PATH];
    const DWORD length = ::GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wofstream(mark) << std::wstring(self, length);
    return 0;
}
