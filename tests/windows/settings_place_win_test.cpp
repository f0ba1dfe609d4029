/*
 * Tests where places puts settings on Windows. userSettingsFolder is derived from APPDATA.
 * installKindOf reads the installer's mark beside the program. choose and prepare take over an
 * option.ini next to an installed program only on the first run. takesNewFiles tells whether a new
 * file can be made in a folder. AppDataVariable puts APPDATA back after the test that changes it.
 */
#include "config/ini_profile.h"
#include "platform/places/settings_place.h"
#include "windows_folder.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>

// The settings place of an installed program on Windows: %APPDATA%\Quillmere,
// even when run as administrator, with an option.ini beside the program taken
// over once.

namespace {

namespace fs = std::filesystem;

// Saves APPDATA when built and writes it back when destroyed; an unset variable is saved as empty
// and restored as empty.
class AppDataVariable {
public:
    AppDataVariable() {
        if (const wchar_t* value = _wgetenv(L"APPDATA"))
            m_saved = value;
    }
    ~AppDataVariable() { _wputenv_s(L"APPDATA", m_saved.c_str()); }

private:
    std::wstring m_saved;
};

TEST(SettingsPlaceWin, UserFolderIsQuillmereInTheRoamingAppData) {
    AppDataVariable restore;
    WindowsFolder folder;
    const fs::path roaming = folder.path() / L"用户" / L"AppData" / L"Roaming";
    // The path holds non-ASCII parts, so the test also checks that the wide environment value is
    // used as given.
    ASSERT_EQ(_wputenv_s(L"APPDATA", roaming.c_str()), 0);
    EXPECT_EQ(places::userSettingsFolder(), roaming / L"Quillmere");
    // An empty APPDATA gives an empty path, not a folder relative to the current directory.
    ASSERT_EQ(_wputenv_s(L"APPDATA", L""), 0);
    EXPECT_EQ(places::userSettingsFolder(), fs::path());
}

// An administrator's rights make Program Files take files: the installer's
// mark, not that, keeps the settings in the user's folder.
TEST(SettingsPlaceWin, OldSettingsBesideAnInstalledProgramAreTakenOverOnce) {
    WindowsFolder folder;
    const fs::path program = folder.path() / L"Program Files" / L"Quillmere 程序";
    const fs::path user = folder.path() / L"Roaming" / L"Quillmere";
    fs::create_directories(program);
    std::ofstream(program / places::kInstalledMarkName) << "installed";
    // Only the mark file is made, and the share folder named here is never created, yet the kind
    // must come out as Installed.
    const auto kind = places::installKindOf(program, program / L"..\\share\\quillmere");
    ASSERT_EQ(kind, places::InstallKind::Installed);
    // GamePath=D:\星界边境 in code page 936.
    const std::string oldPath = "D:\\\xD0\xC7\xBD\xE7\xB1\xDF\xBE\xB3";
    std::ofstream(program / "option.ini", std::ios::binary)
        << "[option]\r\nGamePath=" << oldPath << "\r\n";

    // With the mark present, the settings file goes to the user folder rather than beside the
    // program.
    const auto first = places::choose(program, kind, true, user);
    ASSERT_EQ(first.settingsFile, user / "option.ini");
    ASSERT_FALSE(places::prepare(first));
    // The user file now holds the exact non-ASCII bytes of the program-side file, so the takeover
    // copied them without re-encoding.
    EXPECT_EQ(ini::readProfileString(first.settingsFile, "option", "GamePath"), oldPath);
    ASSERT_TRUE(ini::writeProfileString(first.settingsFile, "option", "GamePath", "E:\\Starbound"));

    // Once the user file exists, takeOverFrom is empty, so prepare copies nothing. The user's new
    // value survives, and the program-side file stays as it was.
    const auto later = places::choose(program, kind, true, user);
    EXPECT_TRUE(later.takeOverFrom.empty());
    ASSERT_FALSE(places::prepare(later));
    EXPECT_EQ(ini::readProfileString(later.settingsFile, "option", "GamePath"), "E:\\Starbound");
    EXPECT_EQ(ini::readProfileString(program / "option.ini", "option", "GamePath"), oldPath);
}

TEST(SettingsPlaceWin, AFolderTakesNewFilesOnlyWhenOneCanBeMade) {
    WindowsFolder folder;
    // takesNewFiles may probe by making a file, but the next check requires that the folder stays
    // empty afterwards.
    EXPECT_TRUE(places::takesNewFiles(folder.path()));
    EXPECT_TRUE(fs::is_empty(folder.path()));
    EXPECT_FALSE(places::takesNewFiles(folder.path() / L"不存在"));
    // A portable kind keeps settings beside the program with no takeover, even when a user folder
    // is given.
    const auto portable =
        places::choose(folder.path(), places::InstallKind::Portable, true, folder.path() / "user");
    EXPECT_EQ(portable.settingsFile, folder.path() / "option.ini");
    EXPECT_TRUE(portable.takeOverFrom.empty());
}

} // namespace
