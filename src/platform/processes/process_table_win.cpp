#include "platform/processes/process_table.h"

#include <cstring>
#include <windows.h>
// tlhelp32.h needs the types of windows.h first.
#include <tlhelp32.h>

// Qt builds with UNICODE, which turns these names into the wide forms; the
// process walk keeps the ANSI entry and its functions.
#undef Process32First
#undef Process32Next

namespace processes {
namespace {

// The ANSI entry: 296 bytes in a 32-bit program, 304 in a 64-bit one, where
// the heap id field is pointer-sized. Process32First/Next refuse any other size.
using AnsiProcessEntry = tagPROCESSENTRY32;
static_assert(sizeof(AnsiProcessEntry) == (sizeof(void*) == 8 ? 304 : 296));

// A handle closed on every way out.
class Handle {
public:
    explicit Handle(HANDLE handle)
        : m_handle(handle) {}
    ~Handle() {
        if (valid())
            ::CloseHandle(m_handle);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    bool valid() const { return m_handle != nullptr && m_handle != INVALID_HANDLE_VALUE; }
    HANDLE get() const { return m_handle; }

private:
    HANDLE m_handle;
};

// The entry's name field up to its first NUL, bounded by the field.
std::string exeNameOf(const AnsiProcessEntry& entry) {
    const std::size_t length = ::strnlen(entry.szExeFile, sizeof entry.szExeFile);
    return std::string(entry.szExeFile, length);
}

} // namespace

std::vector<long long> idsNamed(const std::string& exeName) {
    std::vector<long long> ids;
    // Every snapshot kind, as the tools have always asked for; a fresh one on
    // each call, since the monitors poll it while a tool runs.
    Handle snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPALL, 0));
    if (!snapshot.valid())
        return ids;
    AnsiProcessEntry entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = ::Process32First(snapshot.get(), &entry); more;
         more = ::Process32Next(snapshot.get(), &entry)) {
        if (exeNameOf(entry) == exeName)
            ids.push_back(static_cast<long long>(entry.th32ProcessID));
        entry.dwSize = sizeof entry;
    }
    return ids;
}

bool lowerPriority(long long processId) {
    if (processId <= 0 || processId > static_cast<long long>(MAXDWORD))
        return false;
    Handle process(::OpenProcess(PROCESS_SET_INFORMATION, FALSE, static_cast<DWORD>(processId)));
    return process.valid() && ::SetPriorityClass(process.get(), BELOW_NORMAL_PRIORITY_CLASS);
}

} // namespace processes
