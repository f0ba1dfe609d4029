/*
 * Checks files::native::isHiddenOrSystem on entries made in a WindowsFolder with real attributes.
 * Each case sets its attributes and confirms the file system kept the hidden and system bits. It
 * then expects the entry to count as hidden exactly when either bit is set. A missing entry counts
 * as not hidden.
 */
#include "platform/files/hidden_entry.h"
#include "windows_folder.h"

#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <windows.h>

namespace {

// hidden is the expected answer: true when attributes include FILE_ATTRIBUTE_HIDDEN or
// FILE_ATTRIBUTE_SYSTEM, for files and folders alike.
struct AttributeCase {
    const char* name;
    bool folder;
    DWORD attributes;
    bool hidden;
};

// Entries made with real attributes, read back the way the listings and the
// file test of the program read them.
TEST(WindowsHiddenEntry, HiddenAndSystemAttributesBothHideAnEntry) {
    const AttributeCase cases[] = {
        {"plain.modpak", false, FILE_ATTRIBUTE_NORMAL, false},
        {"archived.modpak", false, FILE_ATTRIBUTE_ARCHIVE, false},
        {"readonly.modpak", false, FILE_ATTRIBUTE_READONLY, false},
        {"hidden.modpak", false, FILE_ATTRIBUTE_HIDDEN, true},
        {"system.modpak", false, FILE_ATTRIBUTE_SYSTEM, true},
        {"both.modpak", false, FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM, true},
        {"desktop.ini", false, FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE, true},
        {"PlainMod", true, FILE_ATTRIBUTE_DIRECTORY, false},
        {"HiddenMod", true, FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN, true},
        {"SystemMod", true, FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_SYSTEM, true},
    };
    WindowsFolder folder;
    for (const AttributeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path entry = folder / c.name;
        if (c.folder)
            ASSERT_TRUE(std::filesystem::create_directory(entry));
        else
            std::ofstream(entry) << "x";
        ASSERT_TRUE(::SetFileAttributesW(entry.c_str(), c.attributes));
        // Only the two bits are compared, so other attributes the system reports do not matter. A
        // bit that did not stick fails here rather than in isHiddenOrSystem.
        ASSERT_EQ(::GetFileAttributesW(entry.c_str()) &
                      (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM),
                  c.attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM));
        EXPECT_EQ(files::native::isHiddenOrSystem(entry), c.hidden);
    }
    // A path that does not exist gives false rather than an error.
    EXPECT_FALSE(files::native::isHiddenOrSystem(folder / "missing.modpak"));
}

} // namespace
