#pragma once

#include <QString>
#include <filesystem>

namespace files {

// folder, the native separator, then name: the one way paths are built.
QString join(const QString& folder, const QString& name);

// The folder holding the running executable.
QString programFolder();

std::filesystem::path toFsPath(const QString& path);
QString fromFsPath(const std::filesystem::path& path);

} // namespace files
