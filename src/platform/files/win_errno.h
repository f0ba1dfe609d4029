#pragma once

// Windows only: the errno value that the portable code tests for, for the
// error a Windows call left.

#include <windows.h>

namespace files::native {

// EEXIST, EXDEV, ENOENT, EACCES (also for a file another program holds),
// ENOSPC, otherwise EIO: never 0, since it is asked only after a failure.
int errnoOf(DWORD error);

} // namespace files::native
