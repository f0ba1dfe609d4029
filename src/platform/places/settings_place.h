#pragma once

#include <filesystem>
#include <system_error>

// Where the program keeps option.ini and the files it writes for itself,
// decided by how the program came to be where it is, never by who runs it:
// an installed program (the Debian package, cmake --install, the Windows
// installer) always keeps them in the user's own settings folder, so a start
// as root or as administrator reads and writes the same place as every other;
// the portable folder and a build folder keep them beside the program, and
// use the user's folder only when the program's folder takes no new file.
// Plain C++, so the Windows rule is tested under Wine.
namespace places {

inline constexpr char kSettingsFileName[] = "option.ini";
// The install rules put this file in the data folder, the Windows installer
// beside the program; the portable zip and a build folder have none.
inline constexpr char kInstalledMarkName[] = "installed.txt";

enum class InstallKind { Portable, Installed };

// Installed when either folder holds the mark.
InstallKind installKindOf(const std::filesystem::path& programFolder,
                          const std::filesystem::path& dataFolder);

// The user's settings folder for this program on this system:
// $XDG_CONFIG_HOME/quillmere (~/.config/quillmere) on Linux,
// %APPDATA%\Quillmere on Windows, ~/Library/Application Support/Quillmere on
// macOS. Empty when the environment names no home at all.
std::filesystem::path userSettingsFolder();

// Whether a new file can be made in folder. Tried for real: permission bits
// say nothing of read-only mounts, ACLs or an administrator's rights.
bool takesNewFiles(const std::filesystem::path& folder);

struct Places {
    std::filesystem::path writeFolder;  // where the program's own files are written
    std::filesystem::path settingsFile; // option.ini in writeFolder
    // option.ini beside a read-only program, taken over into settingsFile the
    // first time; empty when there is none to take over.
    std::filesystem::path takeOverFrom;
};

// An installed program whose user has no home at all (an empty userFolder)
// falls back to its own folder, as a portable one does.
Places choose(const std::filesystem::path& programFolder, InstallKind kind,
              bool programFolderTakesFiles, const std::filesystem::path& userFolder);

// Makes the write folder and takes the old option.ini over when the user's
// folder has none yet; a settings file already there is never touched.
std::error_code prepare(const Places& places);

} // namespace places
