#pragma once

#include <filesystem>
#include <system_error>

// Where the program keeps option.ini and the files it writes for itself.
// Beside the program while its folder takes new files (the portable folder,
// and every player who has always kept it there); otherwise, for an installed
// program, in the user's own settings folder. Plain C++, so the Windows rule
// is tested under Wine.
namespace settingsplace {

inline constexpr char kSettingsFileName[] = "option.ini";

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

Places choose(const std::filesystem::path& programFolder, bool programFolderTakesFiles,
              const std::filesystem::path& userFolder);

// Makes the write folder and takes the old option.ini over when the user's
// folder has none yet; a settings file already there is never touched.
std::error_code prepare(const Places& places);

} // namespace settingsplace
