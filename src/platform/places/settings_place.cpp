/*
 * Decides where the settings file and the program's own files live. It tells an installed program
 * by a marker file, tests a folder by making a real file in it, and picks the write folder and
 * settings path. prepare then makes that folder and copies an older settings file across once.
 */
#include "platform/places/settings_place.h"

#include <fstream>
#include <random>
#include <string>

namespace fs = std::filesystem;

namespace places {

bool takesNewFiles(const fs::path& folder) {
    std::random_device random;
    // A random suffix keeps the probe from clashing with a real file; if the name exists anyway,
    // false is returned rather than removing a file not made here.
    const fs::path probe = folder / (".quillmere-write-test-" + std::to_string(random()));
    std::error_code error;
    if (fs::exists(probe, error))
        return false;
    bool made = false;
    {
        std::ofstream file(probe, std::ios::binary);
        made = file.good();
    }
    fs::remove(probe, error);
    return made;
}

InstallKind installKindOf(const fs::path& programFolder, const fs::path& dataFolder) {
    std::error_code error;
    for (const fs::path& folder : {programFolder, dataFolder}) {
        // An empty folder is skipped, since folder / name would otherwise be a relative path
        // looked up from the current directory.
        if (!folder.empty() && fs::is_regular_file(folder / kInstalledMarkName, error))
            return InstallKind::Installed;
    }
    return InstallKind::Portable;
}

Places choose(const fs::path& programFolder, InstallKind kind, bool programFolderTakesFiles,
              const fs::path& userFolder) {
    const bool keepBeside =
        userFolder.empty() || (kind == InstallKind::Portable && programFolderTakesFiles);
    if (keepBeside)
        return {programFolder, programFolder / kSettingsFileName, {}};
    Places places{userFolder, userFolder / kSettingsFileName, {}};
    std::error_code error;
    const fs::path besideProgram = programFolder / kSettingsFileName;
    // Takeover is chosen only when the user's folder has no settings file yet and one sits beside
    // the program.
    if (!fs::exists(places.settingsFile, error) && fs::is_regular_file(besideProgram, error))
        places.takeOverFrom = besideProgram;
    return places;
}

std::error_code prepare(const Places& places) {
    std::error_code error;
    fs::create_directories(places.writeFolder, error);
    if (error || places.takeOverFrom.empty())
        return error;
    // skip_existing: a settings file that appeared meanwhile stays as it is.
    fs::copy_file(places.takeOverFrom, places.settingsFile, fs::copy_options::skip_existing, error);
    return error;
}

} // namespace places
