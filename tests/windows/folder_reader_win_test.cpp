#include "platform/folder_reader.h"
#include "windows_folder.h"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <windows.h>

namespace {

// Entries made with real attributes, read back in the one pass the MOD lists
// use: hidden and system entries are left out, folders and files told apart.
TEST(WindowsFolderReader, ListsVisibleFoldersAndFilesOnly) {
    struct Entry {
        const wchar_t* name;
        bool folder;
        DWORD attributes;
    };
    const Entry entries[] = {
        {L"PlainMod", true, FILE_ATTRIBUTE_DIRECTORY},
        {L"中文模组", true, FILE_ATTRIBUTE_DIRECTORY},
        {L"HiddenMod", true, FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN},
        {L"SystemMod", true, FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_SYSTEM},
        {L"pack.modpak", false, FILE_ATTRIBUTE_ARCHIVE},
        {L"readonly.pak", false, FILE_ATTRIBUTE_READONLY},
        {L"hidden.modpak", false, FILE_ATTRIBUTE_HIDDEN},
        {L"desktop.ini", false, FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE},
    };
    WindowsFolder folder;
    for (const Entry& entry : entries) {
        const std::filesystem::path path = folder.path() / entry.name;
        if (entry.folder)
            ASSERT_TRUE(std::filesystem::create_directory(path));
        else
            std::ofstream(path) << "x";
        ASSERT_TRUE(::SetFileAttributesW(path.c_str(), entry.attributes));
    }

    const auto listed = nativefs::readFolder(folder.path());
    ASSERT_TRUE(listed.has_value());
    std::vector<std::pair<std::wstring, bool>> seen;
    for (const nativefs::FolderEntry& entry : *listed)
        seen.emplace_back(entry.name.wstring(), entry.kind == nativefs::EntryKind::Folder);
    std::sort(seen.begin(), seen.end());
    const std::vector<std::pair<std::wstring, bool>> expected = {{L"PlainMod", true},
                                                                 {L"pack.modpak", false},
                                                                 {L"readonly.pak", false},
                                                                 {L"中文模组", true}};
    EXPECT_EQ(seen, expected);

    for (const Entry& entry : entries)
        ::SetFileAttributesW((folder.path() / entry.name).c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST(WindowsFolderReader, EmptyAndMissingFolders) {
    WindowsFolder folder;
    const auto empty = nativefs::readFolder(folder.path());
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE(empty->empty());
    EXPECT_FALSE(nativefs::readFolder(folder / "missing").has_value());
}

} // namespace
