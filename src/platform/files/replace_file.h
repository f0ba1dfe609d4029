#pragma once

// The per-OS steps that let a file be replaced by a finished new one without
// losing what makes it the user's file: a symbolic link stays a link, and the
// file keeps its permission bits (on Windows its attributes). Plain C++ so
// that the Windows version builds and is tested on its own.

#include <filesystem>

namespace files::native {

// The file a write through path reaches: path itself, or the end of its
// chain of symbolic links (which may not exist yet). Empty when there is no
// such end: a loop of links, or on Windows a link whose file is missing.
std::filesystem::path finalTarget(const std::filesystem::path& path);

// Puts fresh, a finished file in target's folder, in target's place in one
// step. An existing target first hands its permission bits (on Windows its
// attributes, security and creation time) to fresh. False when target was
// left as it was.
bool replaceKeepingMode(const std::filesystem::path& fresh, const std::filesystem::path& target);

// Copies source's content, permission bits (attributes) and modification
// time, to the system's precision, to target, which is replaced when it
// exists and replace is true. 0 on success, otherwise an errno value. The
// time lets the next automatic backup see the file as unchanged, and a
// restored save keeps its own.
// (MinGW's std::filesystem refuses every existing target, taking any two
// files of one drive for the same file, and keeps times to the second.)
int copyFileWithTime(const std::filesystem::path& source, const std::filesystem::path& target,
                     bool replace);

} // namespace files::native
