#include "platform/files/folder_reader.h"
#include "windows_folder.h"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <windows.h>

namespace {

struct Entry {
    const wchar_t* name;
    bool folder;
    DWORD attributes;
};
const Entry kEntries[] = {
    {L"PlainMod", true, FILE_ATTRIBUTE_DIRECTORY},
    {L"中文模组", true, FILE_ATTRIBUTE_DIRECTORY},
    {L"HiddenMod", true, FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN},
    {L"SystemMod", true, FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_SYSTEM},
    {L"pack.modpak", false, FILE_ATTRIBUTE_ARCHIVE},
    {L"readonly.pak", false, FILE_ATTRIBUTE_READONLY},
    {L"hidden.modpak", false, FILE_ATTRIBUTE_HIDDEN},
    {L"desktop.ini", false, FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE},
};

using Seen = std::vector<std::pair<std::wstring, bool>>;

// The entries above made with real attributes, read back in one pass: each
// name with whether it is a folder, sorted.
Seen readBack(files::native::Sight sight) {
    WindowsFolder folder;
    for (const Entry& entry : kEntries) {
        const std::filesystem::path path = folder.path() / entry.name;
        if (entry.folder)
            std::filesystem::create_directory(path);
        else
            std::ofstream(path) << "x";
        EXPECT_TRUE(::SetFileAttributesW(path.c_str(), entry.attributes));
    }
    const auto listed = files::native::readFolder(folder.path(), sight);
    Seen seen;
    for (const files::native::FolderEntry& entry :
         listed.value_or(std::vector<files::native::FolderEntry>()))
        seen.emplace_back(entry.name.wstring(), entry.kind == files::native::EntryKind::Folder);
    std::sort(seen.begin(), seen.end());
    for (const Entry& entry : kEntries)
        ::SetFileAttributesW((folder.path() / entry.name).c_str(), FILE_ATTRIBUTE_NORMAL);
    return seen;
}

// The user's sight, for backups and tools: hidden and system entries are left
// out, folders and files told apart.
TEST(WindowsFolderReader, ListsVisibleFoldersAndFilesOnly) {
    EXPECT_EQ(readBack(files::native::Sight::User), (Seen{{L"PlainMod", true},
                                                          {L"pack.modpak", false},
                                                          {L"readonly.pak", false},
                                                          {L"中文模组", true}}));
}

// The game's sight, for the MOD lists: the game loads a hidden or system MOD
// folder like any other, so the lists show it.
TEST(WindowsFolderReader, GameSightKeepsHiddenAndSystemEntries) {
    EXPECT_EQ(readBack(files::native::Sight::Game), (Seen{{L"HiddenMod", true},
                                                          {L"PlainMod", true},
                                                          {L"SystemMod", true},
                                                          {L"desktop.ini", false},
                                                          {L"hidden.modpak", false},
                                                          {L"pack.modpak", false},
                                                          {L"readonly.pak", false},
                                                          {L"中文模组", true}}));
}

TEST(WindowsFolderReader, EmptyAndMissingFolders) {
    WindowsFolder folder;
    const auto empty = files::native::readFolder(folder.path());
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE(empty->empty());
    EXPECT_FALSE(files::native::readFolder(folder / "missing").has_value());
}

} // namespace
