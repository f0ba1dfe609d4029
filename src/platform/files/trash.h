#pragma once

// The system's trash (the recycle bin on Windows), on its own per OS: the
// one promise is that an entry the trash cannot take stays where it is, never
// deleted for good in its place. Callers ask the player before anything is.

#include <filesystem>

namespace files::native {

// Moves the file, folder or link into the trash, where the user can bring
// it back. False when the trash could not take it; the entry is then whole
// where it was.
bool moveToTrash(const std::filesystem::path& entry);

} // namespace files::native
