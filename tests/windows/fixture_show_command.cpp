#include <windows.h>

// Tells how its starter asked for its first window to be shown: the exit code
// is the show command of its start-up description, or 1000 when none was set.
int main() {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    ::GetStartupInfoW(&startup);
    return (startup.dwFlags & STARTF_USESHOWWINDOW) ? startup.wShowWindow : 1000;
}
