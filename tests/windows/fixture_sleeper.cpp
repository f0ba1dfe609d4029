#include <cstdlib>
#include <windows.h>

// Stands in for a tool or the game: a process that runs for as many
// milliseconds as its argument says (30 s by default), then ends.
int main(int argc, char** argv) {
    ::Sleep(argc > 1 ? static_cast<DWORD>(std::atol(argv[1])) : 30000);
    return 0;
}
