#include "config/saved_settings.h"
#include "platform/files/paths.h"
#include "platform/places/program_places.h"
#include "platform/places/settings_place.h"
#include "test_files.h"

#include <QTemporaryDir>
#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>

// Where option.ini and the program's own files live: beside a portable
// program whose folder takes files, in the user's folder for an installed
// one whoever runs it, with an old option.ini beside an installed program
// taken over once and never again.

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
    QString besideProgram() const { return files::join(programFolder(), u"option.ini"_s); }
    QString inUserFolder() const { return files::join(userFolder(), u"option.ini"_s); }

    void SetUp() override { ASSERT_TRUE(QDir().mkpath(programFolder())); }

    QTemporaryDir m_root;
};

using places::InstallKind;

// The place follows how the program was installed; who runs it (root, an
// administrator, whose rights make every folder take files) changes nothing.
TEST_F(ProgramPlacesTest, TheSettingsPlaceFollowsTheInstallKind) {
    const struct {
        const char* what;
        InstallKind kind;
        bool programFolderTakesFiles;
        bool inUserFolder;
    } cases[] = {
        {"portable folder", InstallKind::Portable, true, false},
        {"portable folder that takes no file", InstallKind::Portable, false, true},
        {"installed, run as root", InstallKind::Installed, true, true},
        {"installed, run as a user", InstallKind::Installed, false, true},
    };
    for (const auto& c : cases) {
        QDir(userFolder()).removeRecursively();
        const auto places = places::ProgramPlaces::settled(programFolder(), c.kind,
                                                           c.programFolderTakesFiles, userFolder());
        const QString folder = c.inUserFolder ? userFolder() : programFolder();
        EXPECT_EQ(places.settingsFile(), files::join(folder, u"option.ini"_s)) << c.what;
        EXPECT_EQ(places.writePath(u"FAQ.txt"_s), files::join(folder, u"FAQ.txt"_s)) << c.what;
        // Made, so the first save succeeds; never made when unused.
        EXPECT_EQ(QFileInfo(userFolder()).isDir(), c.inUserFolder) << c.what;
        EXPECT_FALSE(QFileInfo::exists(inUserFolder())) << c.what;
    }
}

// The player who kept option.ini beside the program and then installed it:
// read from there the first time, written to the user's folder, read from
// the user's folder after that, whether the program's folder takes files
// (root) or not.
TEST_F(ProgramPlacesTest, OldSettingsBesideAnInstalledProgramAreTakenOverOnce) {
    for (const bool programFolderTakesFiles : {false, true}) {
        QDir(userFolder()).removeRecursively();
        ASSERT_TRUE(testfiles::write(besideProgram(), "[option]\r\nGamePath=D:\\Starbound\r\n"));

        const auto first = places::ProgramPlaces::settled(programFolder(), InstallKind::Installed,
                                                          programFolderTakesFiles, userFolder());
        ASSERT_EQ(first.settingsFile(), inUserFolder());
        SavedSettings firstRun(first.settingsFile());
        EXPECT_EQ(firstRun.ReadSetting(u"GamePath"_s, {}), u"D:\\Starbound"_s);
        firstRun.WriteSetting(u"GamePath"_s, u"E:\\Games\\Starbound"_s);

        EXPECT_EQ(testfiles::read(besideProgram()), "[option]\r\nGamePath=D:\\Starbound\r\n")
            << "the program's folder is never written";

        const auto later = places::ProgramPlaces::settled(programFolder(), InstallKind::Installed,
                                                          programFolderTakesFiles, userFolder());
        SavedSettings laterRun(later.settingsFile());
        EXPECT_EQ(laterRun.ReadSetting(u"GamePath"_s, {}), u"E:\\Games\\Starbound"_s)
            << "the user's copy is not taken over again";
    }
}

TEST_F(ProgramPlacesTest, WithoutAnyHomeTheProgramFolderStaysThePlace) {
    for (const auto kind : {InstallKind::Portable, InstallKind::Installed}) {
        const auto places = places::ProgramPlaces::settled(programFolder(), kind, false, QString());
        EXPECT_EQ(places.settingsFile(), besideProgram());
    }
}

// The install rules put the mark in the data folder, the Windows installer
// beside the program; a build folder or the portable zip holds neither.
TEST_F(ProgramPlacesTest, TheInstallMarkMakesAnInstalledProgram) {
    const auto program = files::toFsPath(programFolder());
    const auto data = files::toFsPath(native(u"程序/share/quillmere"_s));
    EXPECT_EQ(places::installKindOf(program, data), InstallKind::Portable);
    ASSERT_TRUE(QDir().mkpath(native(u"程序/share/quillmere/installed.txt"_s)));
    EXPECT_EQ(places::installKindOf(program, data), InstallKind::Portable)
        << "a folder of the mark's name is no mark";
    ASSERT_TRUE(QDir().rmdir(native(u"程序/share/quillmere/installed.txt"_s)));
    for (const QString& folder : {native(u"程序/share/quillmere"_s), programFolder()}) {
        const QString mark = files::join(folder, u"installed.txt"_s);
        ASSERT_TRUE(testfiles::write(mark, "installed"));
        EXPECT_EQ(places::installKindOf(program, data), InstallKind::Installed)
            << mark.toStdString();
        ASSERT_TRUE(QFile::remove(mark));
    }
}

// Read-only files are looked for where the player may have put them (the
// user's folder), beside the program, then in the installed data folder.
TEST_F(ProgramPlacesTest, FilesAreFoundInTheWriteFolderThenBesideTheProgramThenTheDataFolder) {
    const auto places = places::ProgramPlaces::settled(programFolder(), InstallKind::Installed,
                                                       false, userFolder());
    const QString tool = QDir::toNativeSeparators(u"95/asset_unpacker.exe"_s);
    const QString dataFolder = native(u"程序/share/quillmere"_s);

    EXPECT_EQ(places.findFile(tool), files::join(programFolder(), tool)) << "none holds it";
    ASSERT_TRUE(testfiles::write(files::join(dataFolder, tool), "data"));
    EXPECT_EQ(places.findFile(tool), files::join(dataFolder, tool));
    ASSERT_TRUE(testfiles::write(files::join(programFolder(), tool), "beside"));
    EXPECT_EQ(places.findFile(tool), files::join(programFolder(), tool));
    ASSERT_TRUE(testfiles::write(files::join(userFolder(), tool), "user"));
    EXPECT_EQ(places.findFile(tool), files::join(userFolder(), tool));
}

TEST(SettingsPlace, AFolderTakesNewFilesOnlyWhenOneCanBeMade) {
    QTemporaryDir writable;
    const auto folder = files::toFsPath(writable.path());
    EXPECT_TRUE(places::takesNewFiles(folder));
    EXPECT_TRUE(std::filesystem::is_empty(folder)) << "the trial file is removed";
    EXPECT_FALSE(places::takesNewFiles(folder / "missing"));
    // No file can be made in /proc, not even by root, whose rights the
    // permission bits of other folders would not show.
    EXPECT_FALSE(places::takesNewFiles("/proc"));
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
        EXPECT_EQ(places::userSettingsFolder(), c.folder)
            << c.configHome.value_or("<unset>") << " " << c.home.value_or("<unset>");
    }
    qputenv("XDG_CONFIG_HOME", savedConfigHome);
    qputenv("HOME", savedHome);
}
#endif

} // namespace
