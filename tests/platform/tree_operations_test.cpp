/*
 * Checks the files::native tree operations on real folders made in a temporary directory. The
 * fixture builds a "dev" tree and an empty "mods" folder, and each test adds its own pack and
 * links under mods. treeOf takes a snapshot of a tree, without following links, as a sorted map.
 * Comparing snapshots taken before and after an operation exposes any entry that was added,
 * removed or changed, including under dev. Each test then reads the TreeOutcome through ok(),
 * error, failedAt and sourceLeftBehind.
 */
#include "platform/files/tree_operations.h"

#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <string>
#include <sys/stat.h>

// The tree walks with real symbolic links: a MOD that is a link to its
// author's working folder ("dev") loses only the link, a copy keeps links as
// links, and a move between volumes never leaves half a tree.

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Makes the parent folders first, so callers can name deep paths directly. The truncating stream
// replaces any earlier content in place, which lets a test rewrite a source file between two
// backups.
void writeFile(const fs::path& path, const std::string& content) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
}

// Returns the "<missing>" marker when the file cannot be opened, so an absent file never compares
// equal to an empty one.
std::string contentOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return "<missing>";
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Uses symlink_status, so a dangling link still counts as present. With the error_code overload, a
// missing path yields a not-found status that exists() reports as false, instead of throwing.
bool entryExists(const fs::path& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

// Every entry under root as it is, links not followed: a file's content, a
// link's target text, "<folder>", "<pipe>" (never opened: that would wait for
// a writer).
std::map<std::string, std::string> treeOf(const fs::path& root) {
    // The keys are paths relative to root, so the snapshots of two different roots (a pack and its
    // copy) can be compared directly.
    std::map<std::string, std::string> tree;
    // recursive_directory_iterator does not descend through directory links by default. A link to
    // dev/MyMod inside a pack therefore shows up as one entry and does not pull in dev's files.
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const std::string name = entry.path().lexically_relative(root).string();
        // The symlink check must come first, because is_directory and is_fifo follow the link and
        // would describe its target instead.
        if (entry.is_symlink())
            tree[name] = "-> " + fs::read_symlink(entry.path()).string();
        else if (entry.is_directory())
            tree[name] = "<folder>";
        else if (entry.is_fifo())
            tree[name] = "<pipe>";
        else
            tree[name] = contentOf(entry.path());
    }
    return tree;
}

// lstat gives the link's own inode rather than its target's; the result is 0 when lstat fails.
ino_t inodeOf(const fs::path& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

// The members are initialised in declaration order: dir, then root from dir.path(), then dev and
// mods from root. Reordering them would read the path of a directory not yet made. The temporary
// directory and everything in it go away with the fixture.
class TreeOperations : public ::testing::Test {
protected:
    // dev/Gone is never created, so the "Gone" link case dangles. dev/Blank and dev/MyMod/empty
    // are empty folders, whose loss would show only as a missing "<folder>" key in the snapshot.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        writeFile(dev / "MyMod" / "_metadata", R"({"name": "MyMod"})");
        writeFile(dev / "MyMod" / "assets" / "items" / "lamp.png", "lamp");
        fs::create_directories(dev / "MyMod" / "empty");
        fs::create_directories(dev / "Blank");
        writeFile(dev / "MyMod.pak", "pak");
        fs::create_directories(mods);
    }

    QTemporaryDir dir;
    // encodeName gives the path in the local 8-bit form that std::filesystem takes on POSIX.
    const fs::path root = QFile::encodeName(dir.path()).toStdString();
    const fs::path dev = root / "dev";
    const fs::path mods = root / "mods";
};

// The links a MOD may be: to a folder with files, to an empty folder (whose
// removal through the link would go unnoticed), to a file, and to nothing.
struct LinkCase {
    const char* name;
    const char* target; // relative to the root
    bool dangling;
};

const LinkCase kLinkCases[] = {
    {"MyMod", "dev/MyMod", false},
    {"Blank", "dev/Blank", false},
    {"MyMod.pak", "dev/MyMod.pak", false},
    {"Gone", "dev/Gone", true},
};

// All four links are made in the same mods folder, one per case. deleteTree is given the link
// itself each time, and it must succeed even for the dangling "Gone" link.
TEST_F(TreeOperations, DeletingALinkModRemovesOnlyTheLink) {
    for (const LinkCase& c : kLinkCases) {
        SCOPED_TRACE(c.name);
        const fs::path link = mods / c.name;
        fs::create_symlink(root / c.target, link);
        const auto before = treeOf(dev);

        const files::native::TreeOutcome outcome = files::native::deleteTree(link);
        EXPECT_TRUE(outcome.ok()) << outcome.error.message();
        EXPECT_FALSE(entryExists(link));
        EXPECT_EQ(treeOf(dev), before);
    }
}

// The links sit two levels down, under sub. Removing pack must unlink them, not walk into dev
// through them, which the unchanged dev snapshot confirms.
TEST_F(TreeOperations, DeletingAFolderHoldingLinksLeavesWhatTheyLeadTo) {
    const fs::path pack = mods / "Pack";
    writeFile(pack / "readme.txt", "readme");
    writeFile(pack / "sub" / "notes.txt", "notes");
    for (const LinkCase& c : kLinkCases)
        fs::create_symlink(root / c.target, pack / "sub" / c.name);
    const auto before = treeOf(dev);

    const files::native::TreeOutcome outcome = files::native::deleteTree(pack);
    EXPECT_TRUE(outcome.ok()) << outcome.error.message();
    EXPECT_FALSE(entryExists(pack));
    EXPECT_EQ(treeOf(dev), before);
}

// The two files get different old times, 72 and 73 hours back, so the copy must carry each file's
// own time, not one time for all.
TEST_F(TreeOperations, CopyKeepsLinksAsLinksAndKeepsModificationTimes) {
    const fs::path pack = mods / "Pack";
    writeFile(pack / "readme.txt", "readme");
    writeFile(pack / "sub" / "notes.txt", "notes");
    const auto old = fs::file_time_type::clock::now() - 72h;
    fs::last_write_time(pack / "readme.txt", old);
    fs::last_write_time(pack / "sub" / "notes.txt", old - 1h);
    // An absolute link and a relative one, kept as written.
    fs::create_symlink(dev / "MyMod", pack / "MyMod");
    // This relative target is resolved from mods/Pack/sub to root/dev/MyMod.pak. Copied to
    // backup/Pack/sub, the same text would point to root/backup/dev/MyMod.pak. Equal "-> " values
    // in the snapshots therefore prove the text was copied, not resolved.
    fs::create_symlink("../../dev/MyMod.pak", pack / "sub" / "MyMod.pak");
    const auto before = treeOf(dev);

    const fs::path copy = root / "backup" / "Pack";
    fs::create_directories(copy.parent_path());
    const files::native::TreeOutcome outcome = files::native::copyTree(pack, copy);
    ASSERT_TRUE(outcome.ok()) << outcome.error.message() << " at " << outcome.failedAt;
    EXPECT_EQ(treeOf(copy), treeOf(pack));
    EXPECT_TRUE(fs::is_symlink(copy / "MyMod"));
    EXPECT_TRUE(fs::is_symlink(copy / "sub" / "MyMod.pak"));
    EXPECT_EQ(fs::last_write_time(copy / "readme.txt"), old);
    EXPECT_EQ(fs::last_write_time(copy / "sub" / "notes.txt"), old - 1h);
    EXPECT_EQ(treeOf(dev), before);
}

// A second backup over an earlier one: a file the same by size and time
// shares the earlier copy's inode, any other is copied afresh.
TEST_F(TreeOperations, UnchangedFilesAreHardLinkedToTheEarlierCopy) {
    // Each case sets the second content and whether the time moves, plus the expected sharing.
    // "SAME" has the same 4 bytes as "same" but a new time. "same and more" has 13 bytes but keeps
    // the old time. Only the case with both the same size and the same time may share an inode.
    struct Change {
        const char* name;
        const char* content; // the second time
        bool newTime;
        bool shared;
    };
    const Change changes[] = {
        {"unchanged.player", "same", false, true},
        {"rewritten.player", "SAME", true, false},       // same size, new time
        {"grown.player", "same and more", false, false}, // new size, old time
    };
    const fs::path save = root / "storage" / "player";
    const auto old = fs::file_time_type::clock::now() - 24h;
    for (const Change& change : changes) {
        // All three files start with identical content and time before the first backup.
        writeFile(save / change.name, "same");
        fs::last_write_time(save / change.name, old);
    }
    const fs::path first = root / "backup1";
    // The first backup is a plain copy with no earlier tree to link from.
    ASSERT_TRUE(files::native::copyTree(save, first).ok());
    for (const Change& change : changes) {
        writeFile(save / change.name, change.content);
        // Only the rewritten case moves one hour ahead. The grown case is reset to the old time,
        // so size alone separates it from the unchanged one.
        fs::last_write_time(save / change.name, change.newTime ? old + 1h : old);
    }

    const fs::path second = root / "backup2";
    const files::native::TreeOutcome outcome =
        files::native::copyTree(save, second, {.progress = {}, .linkUnchangedFrom = first});
    ASSERT_TRUE(outcome.ok()) << outcome.error.message();
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        EXPECT_EQ(inodeOf(second / change.name) == inodeOf(first / change.name), change.shared);
        EXPECT_EQ(contentOf(second / change.name), change.content);
        // The first backup must still read "same". This shows that rewriting the source did not
        // reach the earlier copy through a shared inode.
        EXPECT_EQ(contentOf(first / change.name), "same");
    }
}

// The copy between volumes, tried on one: a pipe in the tree stops the copy
// after some files are done, and the move must then leave the source as it
// was and no partial copy.
TEST_F(TreeOperations, MoveByCopyThatFailsLeavesTheSourceWholeAndNoPartialCopy) {
    const fs::path pack = mods / "Pack";
    writeFile(pack / "a.txt", "a");
    writeFile(pack / "sub" / "b.txt", "b");
    writeFile(pack / "z.txt", "z");
    fs::create_symlink(dev / "MyMod", pack / "MyMod");
    // Mode 0600 lets the owner read the pipe. The copy stops there because nothing will ever write
    // into the pipe.
    ASSERT_EQ(::mkfifo((pack / "sub" / "pipe").c_str(), 0600), 0);
    const auto before = treeOf(pack);
    const auto devBefore = treeOf(dev);
    const fs::path to = root / "disabled" / "Pack";
    fs::create_directories(to.parent_path());

    const files::native::TreeOutcome outcome = files::native::moveByCopy(pack, to);
    EXPECT_FALSE(outcome.ok());
    // failedAt must name the pipe in the source tree, not a path inside the copy.
    EXPECT_EQ(outcome.failedAt, pack / "sub" / "pipe");
    EXPECT_FALSE(outcome.sourceLeftBehind);
    EXPECT_EQ(treeOf(pack), before);
    EXPECT_EQ(treeOf(dev), devBefore);
    EXPECT_FALSE(entryExists(to));
    // The staging name in the target's parent, dot-prefixed with a part suffix, must not survive
    // the failure either.
    EXPECT_FALSE(entryExists(to.parent_path() / ".Pack.quillmere-part"));
}

TEST_F(TreeOperations, MovingALinkMovesTheLink) {
    fs::create_symlink(dev / "MyMod", mods / "MyMod");
    const auto before = treeOf(dev);
    const fs::path disabled = root / "disabled";
    fs::create_directories(disabled);
    // The move functions are taken through a common pointer type, so both run the same checks.
    const struct {
        const char* name;
        files::native::TreeOutcome (*move)(const fs::path&, const fs::path&);
    } moves[] = {{"rename", files::native::moveEntry}, {"copy", files::native::moveByCopy}};
    fs::path at = mods / "MyMod";
    for (const auto& move : moves) {
        SCOPED_TRACE(move.name);
        const fs::path to = disabled / move.name;
        const files::native::TreeOutcome outcome = move.move(at, to);
        EXPECT_TRUE(outcome.ok()) << outcome.error.message();
        EXPECT_FALSE(entryExists(at));
        EXPECT_TRUE(fs::is_symlink(to));
        EXPECT_EQ(fs::read_symlink(to), dev / "MyMod");
        // The second move starts from where the first one left the link, so the link travels from
        // mods to disabled/rename to disabled/copy.
        at = to;
    }
    EXPECT_EQ(treeOf(dev), before);
}

// Each occupied target gets its own name under disabled. The parent's snapshot is taken after the
// target is made, so it includes the entries left by the earlier cases.
TEST_F(TreeOperations, MoveEntryRefusesAnExistingTarget) {
    const fs::path pack = mods / "Pack";
    writeFile(pack / "a.txt", "a");
    const auto packBefore = treeOf(pack);
    struct Taken {
        const char* name;
        void (*make)(const fs::path& at, const fs::path& dev);
    };
    const Taken takens[] = {
        {"file", [](const fs::path& at, const fs::path&) { writeFile(at, "taken"); }},
        {"empty folder", [](const fs::path& at, const fs::path&) { fs::create_directory(at); }},
        {"link to a folder",
         [](const fs::path& at, const fs::path& dev) { fs::create_symlink(dev / "Blank", at); }},
        {"link to nothing",
         [](const fs::path& at, const fs::path& dev) { fs::create_symlink(dev / "Gone", at); }},
    };
    for (const Taken& taken : takens) {
        SCOPED_TRACE(taken.name);
        const fs::path to = root / "disabled" / taken.name;
        fs::create_directories(to.parent_path());
        taken.make(to, dev);
        const auto targetBefore = treeOf(to.parent_path());

        // Even an empty folder or a link to nothing must make moveEntry refuse, with file_exists
        // and the target as failedAt, and leave both sides untouched.
        const files::native::TreeOutcome outcome = files::native::moveEntry(pack, to);
        EXPECT_EQ(outcome.error, std::make_error_code(std::errc::file_exists));
        EXPECT_EQ(outcome.failedAt, to);
        EXPECT_EQ(treeOf(pack), packBefore);
        EXPECT_EQ(treeOf(to.parent_path()), targetBefore);
        // The link case must not have removed or replaced the folder the link leads to.
        EXPECT_TRUE(fs::is_directory(dev / "Blank"));
    }
}

} // namespace
