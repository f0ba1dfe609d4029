/*
 * Tests that ini::writeProfileString on Windows rewrites option.ini while keeping what makes it
 * the user's file. It must keep the file's attributes, write through a symbolic link to the file
 * it leads to while the link stays a link, and create a missing file at the named path. After each
 * write, namesIn checks that the folder holds only the one file. makeSymbolicLink tries the
 * Windows call first and falls back to running ln through runUnixProgram.
 */
#include "config/ini_profile.h"
#include "platform/files/replace_file.h"
#include "unix_program.h"
#include "windows_folder.h"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>
#include <windows.h>

// option.ini written by the engine keeps what made it the user's file: its
// attributes, and a symbolic link stays a link whose file gets the content.

namespace {

namespace fs = std::filesystem;

// The section passed to every read and write, matching the "[option]" header of the test content.
constexpr std::string_view kSection = "option";

void writeBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::string bytesOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return "<missing>";
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::wstring> namesIn(const fs::path& folder) {
    std::vector<std::wstring> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().wstring());
    // directory_iterator gives no fixed order, so sorting makes the comparison with an expected
    // vector stable.
    std::sort(names.begin(), names.end());
    return names;
}

// A symbolic link named name in folder, leading to target (relative, with
// "/"). Windows makes it where the user may; Wine's CreateSymbolicLinkW makes
// nothing, so there the system's own ln makes it. Links made either way are
// followed by every call.
bool makeSymbolicLink(const fs::path& folder, const std::wstring& name, std::wstring target) {
    const fs::path link = folder / name;
    std::wstring windowsTarget = target;
    // Only the Windows call gets backslashes; ln receives the target unchanged, with '/'.
    std::replace(windowsTarget.begin(), windowsTarget.end(), L'/', L'\\');
    // A success from CreateSymbolicLinkW counts only if the link then has attributes; otherwise
    // the ln route is tried.
    if (::CreateSymbolicLinkW(link.c_str(), windowsTarget.c_str(),
                              SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE) &&
        ::GetFileAttributesW(link.c_str()) != INVALID_FILE_ATTRIBUTES)
        return true;
    // ln runs in folder, so both the relative target and the name resolve there. A true result
    // from runUnixProgram only means ln started, so waitForEntry confirms that the link appeared.
    return runUnixProgram(LR"(Z:\bin\ln)", L"ln -s " + target + L" " + name, folder) &&
           waitForEntry(link);
}

TEST(WindowsOptionIni, AttributesOfTheFileAreKept) {
    const DWORD cases[] = {
        FILE_ATTRIBUTE_HIDDEN,
        FILE_ATTRIBUTE_SYSTEM,
        FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE,
        FILE_ATTRIBUTE_NORMAL,
    };
    WindowsFolder folder;
    const fs::path ini = folder / "option.ini";
    for (const DWORD attributes : cases) {
        // Adds the attribute value to each failure message, so the failing case can be told apart.
        SCOPED_TRACE(attributes);
        writeBytes(ini, "[option]\r\nWeb=0\r\n");
        ASSERT_TRUE(::SetFileAttributesW(ini.c_str(), attributes));
        // The test compares against what the file reports rather than the value set, so only a
        // change made by the write counts.
        const DWORD before = ::GetFileAttributesW(ini.c_str());
        ASSERT_TRUE(ini::writeProfileString(ini, kSection, "Web", "1"));
        EXPECT_EQ(bytesOf(ini), "[option]\r\nWeb=1\r\n");
        EXPECT_EQ(::GetFileAttributesW(ini.c_str()), before);
        // A single entry means the write left no temporary or backup file beside option.ini.
        EXPECT_EQ(namesIn(folder.path()), std::vector<std::wstring>{L"option.ini"});
        ::SetFileAttributesW(ini.c_str(), FILE_ATTRIBUTE_NORMAL);
    }
}

TEST(WindowsOptionIni, WriteGoesThroughALinkToItsFile) {
    WindowsFolder folder;
    fs::create_directory(folder / "real");
    const fs::path file = folder / "real" / "option.ini";
    writeBytes(file, "[option]\r\nWeb=0\r\n");
    ASSERT_TRUE(::SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_HIDDEN));
    if (!makeSymbolicLink(folder.path(), L"option.ini", L"real/option.ini")) {
        // Under Wine the ln fallback is expected to work, so a missing link there fails the test
        // instead of skipping it.
        ASSERT_FALSE(underWine()) << "ln could not make the link";
        GTEST_SKIP() << "this user may make no symbolic link (Windows without developer mode)";
    }
    const fs::path link = folder / "option.ini";
    // fs::equivalent compares file identity, not path spelling, so a differently written but
    // resolved path still matches.
    EXPECT_TRUE(fs::equivalent(files::native::finalTarget(link), file));

    ASSERT_TRUE(ini::writeProfileString(link, kSection, "Web", "1"));
    EXPECT_EQ(bytesOf(file), "[option]\r\nWeb=1\r\n");
    // Only the hidden bit set on the real file is checked; other bits are not compared here.
    EXPECT_EQ(::GetFileAttributesW(file.c_str()) & FILE_ATTRIBUTE_HIDDEN,
              DWORD(FILE_ATTRIBUTE_HIDDEN));
    EXPECT_EQ(namesIn(folder / "real"), std::vector<std::wstring>{L"option.ini"});
    // Still a link: what the file holds next is what the link reads.
    ::SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
    // Writes straight to the real file, then reads through the link to prove the link was not
    // replaced by a plain file.
    writeBytes(file, "[option]\r\nWeb=2\r\n");
    EXPECT_EQ(ini::readProfileString(link, kSection, "Web"), std::optional<std::string>("2"));
}

TEST(WindowsOptionIni, MissingFileIsCreatedWhereNamed) {
    WindowsFolder folder;
    const fs::path ini = folder / "option.ini";
    // For a path that does not exist, finalTarget returns it unchanged, so the write creates the
    // file under that name.
    EXPECT_EQ(files::native::finalTarget(ini), ini);
    ASSERT_TRUE(ini::writeProfileString(ini, kSection, "Web", "1"));
    EXPECT_EQ(bytesOf(ini), "[option]\r\nWeb=1\r\n");
    EXPECT_EQ(namesIn(folder.path()), std::vector<std::wstring>{L"option.ini"});
}

} // namespace
