/*
 * Tests files::native::renameNoReplace on Windows, which returns 0 on success or an errno value on
 * failure. A target that already exists, whether a file or an empty folder, must give EEXIST and
 * leave both sides as they were. Files and folders must move to wide-character names and into
 * another folder. A missing source must give ENOENT without making the target. Each test works
 * inside its own WindowsFolder.
 */
#include "platform/files/rename_no_replace.h"
#include "windows_folder.h"

#include <cerrno>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

namespace {

void writeFile(const std::filesystem::path& path, const std::string& content) {
    // The temporary stream is flushed and closed at the end of this statement, so the file is
    // complete before the next call reads or renames it.
    std::ofstream(path, std::ios::binary) << content;
}

std::string contentOf(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    // An unopenable file reads as "<missing>", which no expected content equals, so an absent file
    // is never taken for an empty one.
    if (!in)
        return "<missing>";
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(WindowsRename, NeverReplacesAnExistingTarget) {
    WindowsFolder folder;
    writeFile(folder / "old.modpak", "old");
    writeFile(folder / "taken.modpak", "taken");
    EXPECT_EQ(files::native::renameNoReplace(folder / "old.modpak", folder / "taken.modpak"),
              EEXIST);
    EXPECT_EQ(contentOf(folder / "taken.modpak"), "taken");
    EXPECT_EQ(contentOf(folder / "old.modpak"), "old");

    std::filesystem::create_directories(folder / "src" / "inner");
    std::filesystem::create_directory(folder / "empty");
    // An empty folder counts as taken too, although a plain POSIX rename may replace an empty
    // directory.
    EXPECT_EQ(files::native::renameNoReplace(folder / "src", folder / "empty"), EEXIST);
    EXPECT_TRUE(std::filesystem::exists(folder / "src" / "inner"));
}

TEST(WindowsRename, RenamesFilesAndFoldersWithWideNames) {
    WindowsFolder folder;
    writeFile(folder / "old.modpak", "old");
    const std::filesystem::path renamed = folder.path() / L"新 名字.modpak";
    EXPECT_EQ(files::native::renameNoReplace(folder / "old.modpak", renamed), 0);
    EXPECT_EQ(contentOf(renamed), "old");
    EXPECT_FALSE(std::filesystem::exists(folder / "old.modpak"));

    std::filesystem::create_directories(folder / "mods" / "Lamps");
    std::filesystem::create_directory(folder / "modsbak");
    EXPECT_EQ(
        files::native::renameNoReplace(folder / "mods" / "Lamps", folder / "modsbak" / "Lamps"), 0);
    EXPECT_TRUE(std::filesystem::is_directory(folder / "modsbak" / "Lamps"));
}

TEST(WindowsRename, MissingSourceFails) {
    WindowsFolder folder;
    EXPECT_EQ(files::native::renameNoReplace(folder / "missing", folder / "target"), ENOENT);
    // A failed rename must leave nothing behind at the target.
    EXPECT_FALSE(std::filesystem::exists(folder / "target"));
}

} // namespace
