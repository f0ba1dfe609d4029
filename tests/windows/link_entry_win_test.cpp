#include "platform/files/link_entry.h"
#include "platform/files/tree_operations.h"
#include "unix_program.h"
#include "windows_folder.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <string>
#include <vector>
#include <windows.h>
#include <winioctl.h>

// A MOD that is a link to its author's working folder, and a MOD folder that
// holds one: deleting, copying and moving them must act on the link and leave
// every file of the working folder.
//
// What Wine 8.0 makes, as tried here at run time, row by row:
// - a junction: nothing; FSCTL_SET_REPARSE_POINT answers ERROR_NOT_SUPPORTED.
// - a symbolic link through CreateSymbolicLinkW: nothing, though it answers
//   TRUE.
// - a symbolic link to a folder made by the system's ln: shown as
//   FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT, with reparse tag
//   0 (FindFirstFileW's dwReserved0). But every handle on it, even one opened
//   with FILE_FLAG_OPEN_REPARSE_POINT, holds the folder it leads to: no call
//   removes, renames or reads the link itself (RemoveDirectoryW removes the
//   folder it leads to when that is empty, MoveFileExW moves it). So there
//   the operations must refuse the link and leave the folder, and the rows
//   that need the link itself removed, moved or copied are skipped.
// - a symbolic link to a file made by ln: shown as a plain file, with no
//   reparse attribute, so no Windows program can tell it is a link; its rows
//   are skipped.

namespace {

namespace fs = std::filesystem;

enum class Maker { Junction, SymbolicLink, UnixLink };

struct LinkKind {
    const char* name;
    Maker maker;
    bool folder; // leads to a folder (else to a file)
};

const LinkKind kKinds[] = {
    {"Junction", Maker::Junction, true},
    {"SymbolicLinkToFolder", Maker::SymbolicLink, true},
    {"SymbolicLinkToFile", Maker::SymbolicLink, false},
    {"UnixLinkToFolder", Maker::UnixLink, true},
    {"UnixLinkToFile", Maker::UnixLink, false},
};

constexpr const char* kNoLinkItself =
    "the system opens what the link leads to even with FILE_FLAG_OPEN_REPARSE_POINT (Wine "
    "with its Unix links), so no call can remove, move or copy the link itself";

void writeFile(const fs::path& path, const std::string& content) {
    std::ofstream(path, std::ios::binary) << content;
}

std::string contentOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return "<missing>";
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool entryExists(const fs::path& path) {
    return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Every folder and file under root with its content: what a working folder
// must still hold after anything done to a link to it. root holds no link.
std::map<std::wstring, std::string> treeOf(const fs::path& root) {
    std::map<std::wstring, std::string> tree;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const std::wstring name = entry.path().lexically_relative(root).wstring();
        tree[name] = entry.is_directory() ? "<folder>" : contentOf(entry.path());
    }
    return tree;
}

// The data of a junction to target, laid out as REPARSE_DATA_BUFFER's
// MountPointReparseBuffer: both names of the target, each ended by a zero.
std::vector<BYTE> mountPointData(const std::wstring& target) {
    const std::wstring substitute = LR"(\??\)" + target;
    const auto substituteBytes = USHORT(substitute.size() * sizeof(wchar_t));
    const auto printBytes = USHORT(target.size() * sizeof(wchar_t));
    std::vector<BYTE> data;
    const auto put = [&data](const void* bytes, std::size_t size) {
        data.insert(data.end(), static_cast<const BYTE*>(bytes),
                    static_cast<const BYTE*>(bytes) + size);
    };
    const auto putShort = [&put](USHORT value) { put(&value, sizeof value); };
    const ULONG tag = IO_REPARSE_TAG_MOUNT_POINT;
    put(&tag, sizeof tag);
    putShort(USHORT(4 * sizeof(USHORT) + substituteBytes + printBytes + 2 * sizeof(wchar_t)));
    putShort(0);
    putShort(0);
    putShort(substituteBytes);
    putShort(USHORT(substituteBytes + sizeof(wchar_t)));
    putShort(printBytes);
    put(substitute.c_str(), substituteBytes + sizeof(wchar_t));
    put(target.c_str(), printBytes + sizeof(wchar_t));
    return data;
}

// Empty when the junction was made, else why not.
std::string makeJunction(const fs::path& link, const fs::path& target) {
    if (!::CreateDirectoryW(link.c_str(), nullptr))
        return "no folder for the junction";
    const HANDLE handle =
        ::CreateFileW(link.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                      FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    std::vector<BYTE> data = mountPointData(target.wstring());
    DWORD returned = 0;
    const bool set = handle != INVALID_HANDLE_VALUE &&
                     ::DeviceIoControl(handle, FSCTL_SET_REPARSE_POINT, data.data(),
                                       DWORD(data.size()), nullptr, 0, &returned, nullptr);
    const DWORD error = ::GetLastError();
    if (handle != INVALID_HANDLE_VALUE)
        ::CloseHandle(handle);
    if (set)
        return {};
    ::RemoveDirectoryW(link.c_str());
    return "FSCTL_SET_REPARSE_POINT makes no junction here (error " + std::to_string(error) +
           "; Wine answers ERROR_NOT_SUPPORTED)";
}

std::string makeSymbolicLink(const fs::path& link, const fs::path& target, bool folder) {
    const DWORD flags =
        (folder ? SYMBOLIC_LINK_FLAG_DIRECTORY : 0) | SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE;
    if (::CreateSymbolicLinkW(link.c_str(), target.c_str(), flags) && entryExists(link))
        return {};
    return "CreateSymbolicLinkW made no link (Wine answers TRUE and makes nothing; Windows "
           "refuses without developer mode or the privilege)";
}

// The link named by the system's ln, with the target relative to the link's
// folder as a Unix link would be.
std::string makeUnixLink(const fs::path& link, const fs::path& target) {
    if (!underWine())
        return "no Unix ln outside Wine";
    const std::wstring relative = fs::relative(target, link.parent_path()).generic_wstring();
    if (!runUnixProgram(LR"(Z:\bin\ln)", L"ln -s " + relative + L" " + link.filename().wstring(),
                        link.parent_path()) ||
        !waitForEntry(link))
        return "ln made no link";
    return {};
}

// The entry shows the reparse attribute by its name.
bool shownAsReparsePoint(const fs::path& entry) {
    const DWORD attributes = ::GetFileAttributesW(entry.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

// A handle opened on the link itself shows the reparse attribute; under Wine
// it holds what the link leads to.
bool systemReachesLinkItself(const fs::path& link) {
    const HANDLE handle = ::CreateFileW(
        link.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    FILE_ATTRIBUTE_TAG_INFO info{};
    const bool read =
        ::GetFileInformationByHandleEx(handle, FileAttributeTagInfo, &info, sizeof info);
    ::CloseHandle(handle);
    return read && (info.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

// A player's game folder (mods, a backup folder) and a working folder "dev"
// outside it, which MODs of the game folder link to: dev/MyMod with a few
// files and an empty folder, dev/Blank empty, dev/MyMod.pak.
class LinkKinds : public ::testing::TestWithParam<LinkKind> {
protected:
    void SetUp() override {
        fs::create_directories(dev / "MyMod" / "assets" / "items");
        fs::create_directory(dev / "MyMod" / "empty");
        fs::create_directory(dev / "Blank");
        writeFile(dev / "MyMod" / "_metadata", "{\"name\": \"MyMod\"}");
        writeFile(dev / "MyMod" / "assets" / "items" / "lamp.png", "lamp");
        writeFile(dev / "MyMod.pak", "pak");
        fs::create_directory(mods);
        fs::create_directory(folder / "disabled");
        fs::create_directory(folder / "backup");
    }

    void TearDown() override {
        // Wine removes no Unix link, and would remove what it leads to.
        if (m_unixLinkMade) {
            const fs::path top = folder.path();
            ASSERT_TRUE(runUnixProgram(LR"(Z:\bin\rm)", L"rm -rf " + top.filename().wstring(),
                                       top.parent_path()));
            EXPECT_TRUE(waitForEntry(top, false));
        } else {
            files::native::deleteTree(folder.path());
        }
    }

    const LinkKind& kind() const { return GetParam(); }
    // What the MOD links to, by kind: the working folder or a file in it.
    fs::path linkTarget() const { return dev / (kind().folder ? "MyMod" : "MyMod.pak"); }
    fs::path modName() const { return kind().folder ? "MyMod" : "MyMod.pak"; }

    // Empty when the link of this row's kind was made and shows as a link,
    // else why not.
    std::string makeLink(const fs::path& link, const fs::path& target) {
        std::string whyNot;
        switch (kind().maker) {
        case Maker::Junction:
            whyNot = makeJunction(link, target);
            break;
        case Maker::SymbolicLink:
            whyNot = makeSymbolicLink(link, target, kind().folder);
            break;
        case Maker::UnixLink:
            whyNot = makeUnixLink(link, target);
            m_unixLinkMade = m_unixLinkMade || whyNot.empty();
            break;
        }
        if (whyNot.empty() && !shownAsReparsePoint(link))
            return "the link is shown as a plain entry, without the reparse attribute (Wine's Unix "
                   "link to a file), so no Windows program can tell it from one";
        return whyNot;
    }

    WindowsFolder folder;
    const fs::path dev = folder / "dev";
    const fs::path mods = folder / "mods";

private:
    bool m_unixLinkMade = false;
};

TEST_P(LinkKinds, IsSeenAsALink) {
    const fs::path link = mods / modName();
    if (const std::string whyNot = makeLink(link, linkTarget()); !whyNot.empty())
        GTEST_SKIP() << whyNot;
    EXPECT_TRUE(files::native::isLink(link));
    EXPECT_TRUE(files::native::isLink(link.wstring() + L"\\"));
    EXPECT_FALSE(files::native::isLink(linkTarget()));
    EXPECT_FALSE(files::native::isLink(mods));
}

TEST_P(LinkKinds, DeletingALinkModLeavesWhatItLeadsTo) {
    // A link to an empty folder too: a delete by the link's name that reached
    // the folder would remove it without complaint.
    std::vector<fs::path> links = {mods / modName()};
    if (const std::string whyNot = makeLink(links[0], linkTarget()); !whyNot.empty())
        GTEST_SKIP() << whyNot;
    if (kind().folder) {
        links.push_back(mods / "Blank");
        ASSERT_EQ(makeLink(links[1], dev / "Blank"), "");
    }
    const auto before = treeOf(dev);
    const bool reachesLink = systemReachesLinkItself(links[0]);

    for (const fs::path& link : links) {
        SCOPED_TRACE(link.string());
        const files::native::TreeOutcome outcome = files::native::deleteTree(link);
        EXPECT_EQ(treeOf(dev), before);
        if (reachesLink) {
            EXPECT_TRUE(outcome.ok()) << outcome.error.message();
            EXPECT_FALSE(entryExists(link));
        } else {
            EXPECT_FALSE(outcome.ok());
            EXPECT_EQ(outcome.failedAt, link);
            EXPECT_TRUE(entryExists(link));
        }
    }
    if (!reachesLink)
        GTEST_SKIP() << "the links stay: " << kNoLinkItself;
}

TEST_P(LinkKinds, DeletingAFolderHoldingALinkLeavesWhatItLeadsTo) {
    const fs::path pack = mods / "Pack";
    fs::create_directories(pack / "sub");
    writeFile(pack / "readme.txt", "readme");
    writeFile(pack / "sub" / "notes.txt", "notes");
    const fs::path link = pack / modName();
    if (const std::string whyNot = makeLink(link, linkTarget()); !whyNot.empty())
        GTEST_SKIP() << whyNot;
    const auto before = treeOf(dev);

    const files::native::TreeOutcome outcome = files::native::deleteTree(pack);
    EXPECT_EQ(treeOf(dev), before);
    // Everything else of the folder goes either way.
    EXPECT_FALSE(entryExists(pack / "readme.txt"));
    EXPECT_FALSE(entryExists(pack / "sub"));
    if (!systemReachesLinkItself(link)) {
        EXPECT_FALSE(outcome.ok());
        EXPECT_EQ(outcome.failedAt, link);
        EXPECT_TRUE(entryExists(link));
        GTEST_SKIP() << "the link and its folder stay: " << kNoLinkItself;
    }
    EXPECT_TRUE(outcome.ok()) << outcome.error.message();
    EXPECT_FALSE(entryExists(pack));
}

TEST_P(LinkKinds, CopyingAFolderHoldingALinkMakesALink) {
    const fs::path pack = mods / "Pack";
    fs::create_directory(pack);
    writeFile(pack / "readme.txt", "readme");
    const fs::path link = pack / modName();
    if (const std::string whyNot = makeLink(link, linkTarget()); !whyNot.empty())
        GTEST_SKIP() << whyNot;
    const auto before = treeOf(dev);
    const fs::path copy = folder / "backup" / "Pack";

    const files::native::TreeOutcome outcome = files::native::copyTree(pack, copy);
    EXPECT_EQ(treeOf(dev), before);
    if (!systemReachesLinkItself(link)) {
        EXPECT_FALSE(outcome.ok());
        EXPECT_EQ(outcome.failedAt, link);
        EXPECT_FALSE(entryExists(copy / modName()));
        GTEST_SKIP() << "the copy stops at the link: " << kNoLinkItself;
    }
    ASSERT_TRUE(outcome.ok()) << outcome.error.message();
    EXPECT_EQ(contentOf(copy / "readme.txt"), "readme");
    const fs::path copiedLink = copy / modName();
    EXPECT_TRUE(files::native::isLink(copiedLink));
    // The copy leads to the working folder itself: what changes there shows
    // through it.
    if (kind().folder) {
        writeFile(dev / "MyMod" / "new.txt", "new");
        EXPECT_EQ(contentOf(copiedLink / "new.txt"), "new");
    } else {
        writeFile(dev / "MyMod.pak", "changed");
        EXPECT_EQ(contentOf(copiedLink), "changed");
    }
}

TEST_P(LinkKinds, MovingALinkMovesTheLink) {
    // The rename of one volume, and the copy between volumes tried on one.
    const struct {
        const char* name;
        files::native::TreeOutcome (*move)(const fs::path&, const fs::path&);
    } moves[] = {{"rename", files::native::moveEntry}, {"copy", files::native::moveByCopy}};
    const auto before = treeOf(dev);
    bool reachesLink = true;
    for (const auto& move : moves) {
        SCOPED_TRACE(move.name);
        const fs::path name = std::string(move.name) + (kind().folder ? "" : ".pak");
        const fs::path link = mods / name;
        const fs::path moved = folder / "disabled" / name;
        if (const std::string whyNot = makeLink(link, linkTarget()); !whyNot.empty())
            GTEST_SKIP() << whyNot;
        reachesLink = systemReachesLinkItself(link);

        const files::native::TreeOutcome outcome = move.move(link, moved);
        EXPECT_EQ(treeOf(dev), before);
        if (reachesLink) {
            EXPECT_TRUE(outcome.ok()) << outcome.error.message();
            EXPECT_FALSE(entryExists(link));
            EXPECT_TRUE(files::native::isLink(moved));
            const fs::path file = kind().folder ? moved / "_metadata" : moved;
            EXPECT_EQ(contentOf(file),
                      contentOf(kind().folder ? dev / "MyMod" / "_metadata" : dev / "MyMod.pak"));
        } else {
            EXPECT_FALSE(outcome.ok());
            EXPECT_TRUE(entryExists(link));
            EXPECT_FALSE(entryExists(moved));
            EXPECT_FALSE(
                entryExists(moved.parent_path() / ("." + name.string() + ".quillmere-part")));
        }
    }
    if (!reachesLink)
        GTEST_SKIP() << "the links stay: " << kNoLinkItself;
}

INSTANTIATE_TEST_SUITE_P(WindowsLinks, LinkKinds, ::testing::ValuesIn(kKinds),
                         [](const auto& info) { return std::string(info.param.name); });

// Plain entries are never links, and the link calls leave them alone.
TEST(WindowsPlainEntries, AreNoLinksAndAreLeftAlone) {
    WindowsFolder folder;
    fs::create_directories(folder / "PlainMod" / "assets");
    writeFile(folder / "PlainMod" / "_metadata", "{}");
    writeFile(folder / "plain.pak", "pak");
    writeFile(folder / "readonly.pak", "ro");
    writeFile(folder / "hidden.pak", "hidden");
    ASSERT_TRUE(::SetFileAttributesW((folder / "readonly.pak").c_str(), FILE_ATTRIBUTE_READONLY));
    ASSERT_TRUE(::SetFileAttributesW((folder / "hidden.pak").c_str(),
                                     FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM));
    const auto before = treeOf(folder.path());

    for (const char* name : {"PlainMod", "PlainMod/assets", "plain.pak", "readonly.pak",
                             "hidden.pak", "missing", "missing.pak"}) {
        SCOPED_TRACE(name);
        const fs::path entry = folder / name;
        EXPECT_FALSE(files::native::isLink(entry));
        EXPECT_FALSE(files::native::removeLink(entry));
        EXPECT_FALSE(files::native::copyLink(entry, folder / "copy"));
        EXPECT_FALSE(entryExists(folder / "copy"));
    }
    EXPECT_FALSE(files::native::isLink(folder.path().wstring() + L"\\"));
    EXPECT_EQ(treeOf(folder.path()), before);
    ::SetFileAttributesW((folder / "readonly.pak").c_str(), FILE_ATTRIBUTE_NORMAL);
}

} // namespace
