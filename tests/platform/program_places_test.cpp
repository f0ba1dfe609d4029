#include "config/saved_settings.h"
#include "platform/paths.h"
#include "platform/program_places.h"
#include "platform/settings_place.h"
#include "test_files.h"

#include <QTemporaryDir>
#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>

// Where option.ini and the program's own files live: beside a program whose
// folder takes files (the portable folder), in the user's folder for an
// installed one, with an old option.ini beside a read-only program taken
// over once and never again.

using namespace Qt::StringLiterals;

namespace {

class ProgramPlacesTest : public ::testing::Test {
protected:
    // Folders as the program has them: in the system's own form.
    QString programFolder() const { return native(u"程序/bin"_s); }
    QString userFolder() const { return native(u"home/.config/quillmere"_s); }
    QString native(const QString& relative) const {
        return QDir::toNativeSeparators(m_root.filePath(relative));
    }
    QString besideProgram() const { return paths::join(programFolder(), u"option.ini"_s); }
    QString inUserFolder() const { return paths::join(userFolder(), u"option.ini"_s); }

    void SetUp() override { ASSERT_TRUE(QDir().mkpath(programFolder())); }

    QTemporaryDir m_root;
};

TEST_F(ProgramPlacesTest, WritableProgramFolderKeepsEverythingBesideIt) {
    const auto places = ProgramPlaces::settled(programFolder(), true, userFolder());
    EXPECT_EQ(places.settingsFile(), besideProgram());
    EXPECT_EQ(places.writeFolder(), programFolder());
    EXPECT_FALSE(QFileInfo::exists(userFolder())) << "nothing is made in the user's folder";
}

TEST_F(ProgramPlacesTest, ReadOnlyProgramFolderWithoutSettingsUsesTheUserFolder) {
    const auto places = ProgramPlaces::settled(programFolder(), false, userFolder());
    EXPECT_EQ(places.settingsFile(), inUserFolder());
    EXPECT_EQ(places.writePath(u"FAQ.txt"_s), paths::join(userFolder(), u"FAQ.txt"_s));
    EXPECT_TRUE(QFileInfo(userFolder()).isDir()) << "made, so the first save succeeds";
    EXPECT_FALSE(QFileInfo::exists(inUserFolder()));
}

// The player who kept option.ini beside the program and then installed it
// read-only: read from there the first time, written to the user's folder,
// read from the user's folder after that.
TEST_F(ProgramPlacesTest, OldSettingsBesideAReadOnlyProgramAreTakenOverOnce) {
    ASSERT_TRUE(testfiles::write(besideProgram(), "[option]\r\nGamePath=D:\\Starbound\r\n"));

    const auto first = ProgramPlaces::settled(programFolder(), false, userFolder());
    ASSERT_EQ(first.settingsFile(), inUserFolder());
    SavedSettings firstRun(first.settingsFile());
    EXPECT_EQ(firstRun.ReadSetting(u"GamePath"_s, {}), u"D:\\Starbound"_s);
    firstRun.WriteSetting(u"GamePath"_s, u"E:\\Games\\Starbound"_s);

    EXPECT_EQ(testfiles::read(besideProgram()), "[option]\r\nGamePath=D:\\Starbound\r\n")
        << "the program's folder is never written";

    const auto later = ProgramPlaces::settled(programFolder(), false, userFolder());
    SavedSettings laterRun(later.settingsFile());
    EXPECT_EQ(laterRun.ReadSetting(u"GamePath"_s, {}), u"E:\\Games\\Starbound"_s)
        << "the user's copy is not taken over again";
}

TEST_F(ProgramPlacesTest, WithoutAnyHomeTheProgramFolderStaysThePlace) {
    const auto places = ProgramPlaces::settled(programFolder(), false, QString());
    EXPECT_EQ(places.settingsFile(), besideProgram());
}

// Read-only files are looked for where the player may have put them (the
// user's folder), beside the program, then in the installed data folder.
TEST_F(ProgramPlacesTest, FilesAreFoundInTheWriteFolderThenBesideTheProgramThenTheDataFolder) {
    const auto places = ProgramPlaces::settled(programFolder(), false, userFolder());
    const QString tool = QDir::toNativeSeparators(u"95/asset_unpacker.exe"_s);
    const QString dataFolder = native(u"程序/share/quillmere"_s);

    EXPECT_EQ(places.findFile(tool), paths::join(programFolder(), tool)) << "none holds it";
    ASSERT_TRUE(testfiles::write(paths::join(dataFolder, tool), "data"));
    EXPECT_EQ(places.findFile(tool), paths::join(dataFolder, tool));
    ASSERT_TRUE(testfiles::write(paths::join(programFolder(), tool), "beside"));
    EXPECT_EQ(places.findFile(tool), paths::join(programFolder(), tool));
    ASSERT_TRUE(testfiles::write(paths::join(userFolder(), tool), "user"));
    EXPECT_EQ(places.findFile(tool), paths::join(userFolder(), tool));
}

TEST(SettingsPlace, AFolderTakesNewFilesOnlyWhenOneCanBeMade) {
    QTemporaryDir writable;
    const auto folder = paths::toFsPath(writable.path());
    EXPECT_TRUE(settingsplace::takesNewFiles(folder));
    EXPECT_TRUE(std::filesystem::is_empty(folder)) << "the trial file is removed";
    EXPECT_FALSE(settingsplace::takesNewFiles(folder / "missing"));
    // No file can be made in /proc, not even by root, whose rights the
    // permission bits of other folders would not show.
    EXPECT_FALSE(settingsplace::takesNewFiles("/proc"));
}

// XDG: an absolute XDG_CONFIG_HOME wins; a relative one is invalid and
// ignored for ~/.config. (Windows' rule, %APPDATA%, is tested under Wine in
// settings_place_win_test.)
#ifndef Q_OS_WIN
TEST(SettingsPlace, UserFolderFollowsTheXdgRules) {
    const struct {
        std::optional<const char*> configHome;
        std::optional<const char*> home;
        std::filesystem::path folder;
    } cases[] = {
        {"/data/config", "/home/player", "/data/config/quillmere"},
        {std::nullopt, "/home/player", "/home/player/.config/quillmere"},
        {"", "/home/player", "/home/player/.config/quillmere"},
        {"relative/config", "/home/player", "/home/player/.config/quillmere"},
        {std::nullopt, std::nullopt, {}},
    };
    const QByteArray savedConfigHome = qgetenv("XDG_CONFIG_HOME");
    const QByteArray savedHome = qgetenv("HOME");
    for (const auto& c : cases) {
        c.configHome ? setenv("XDG_CONFIG_HOME", *c.configHome, 1) : unsetenv("XDG_CONFIG_HOME");
        c.home ? setenv("HOME", *c.home, 1) : unsetenv("HOME");
        EXPECT_EQ(settingsplace::userSettingsFolder(), c.folder)
            << c.configHome.value_or("<unset>") << " " << c.home.value_or("<unset>");
    }
    qputenv("XDG_CONFIG_HOME", savedConfigHome);
    qputenv("HOME", savedHome);
}
#endif

} // namespace
