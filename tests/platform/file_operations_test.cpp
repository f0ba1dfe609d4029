#include "platform/files/file_operations.h"

#include "platform/files/rename_no_replace.h"
#include "test_files.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#ifndef Q_OS_WIN
#include <csignal>
#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

namespace {

class FileOperations : public ::testing::Test {
protected:
    QTemporaryDir root;
    QString path(const QString& relative) const { return root.filePath(relative); }
    void makeFile(const QString& relative, const QByteArray& content = "x") const {
        QDir().mkpath(QFileInfo(path(relative)).path());
        QFile file(path(relative));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    QByteArray contentOf(const QString& relative) const {
        QFile file(path(relative));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    bool exists(const QString& relative) const { return QFileInfo::exists(path(relative)); }
};

#ifndef Q_OS_WIN
constexpr uid_t kNobody = 65534;

mode_t modeOf(const QString& path) {
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
}

void setMode(const QString& path, mode_t mode) {
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0) << path.toStdString();
}

// Runs work as a user whom folder modes bind. The tests run as root, which
// writes into read-only folders anyway; a normal user cannot, so as root the
// tree is handed to "nobody" and the work runs in a child that has become
// that user. "ran" when work returned true, "failed" when false.
std::string asUnprivilegedUser(const QString& tree, const std::function<bool()>& work) {
    if (::geteuid() != 0)
        return work() ? "ran" : "failed";
    namespace fs = std::filesystem;
    const fs::path top(QFile::encodeName(tree).toStdString());
    if (::lchown(top.c_str(), kNobody, kNobody) != 0)
        return "cannot hand the tree over";
    for (const auto& entry : fs::recursive_directory_iterator(top))
        if (::lchown(entry.path().c_str(), kNobody, kNobody) != 0)
            return "cannot hand the tree over";
    const pid_t child = ::fork();
    if (child == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)
            ::_exit(2);
        ::_exit(work() ? 0 : 1);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return "child lost";
    switch (WEXITSTATUS(status)) {
    case 0:
        return "ran";
    case 1:
        return "failed";
    default:
        return "cannot become an unprivileged user";
    }
}
#endif

TEST_F(FileOperations, FileExistsOnlyForVisiblePlainFiles) {
    makeFile(u"Lanternchat.exe"_s);
    makeFile(u".hidden.exe"_s);
    QDir(root.path()).mkdir(u"folder.exe"_s);
    EXPECT_TRUE(files::fileExists(path(u"Lanternchat.exe"_s)));
    EXPECT_FALSE(files::fileExists(path(u".hidden.exe"_s)));
    EXPECT_FALSE(files::fileExists(path(u"folder.exe"_s)));
    EXPECT_FALSE(files::fileExists(path(u"missing.exe"_s)));
}

TEST_F(FileOperations, ListingsSkipHiddenEntriesAndSeparateKinds) {
    for (const QString& folder : {u"mods/Beta"_s, u"mods/alpha"_s, u"mods/.git"_s})
        QDir().mkpath(path(folder));
    makeFile(u"mods/pack.modpak"_s);
    makeFile(u"mods/Other.MODPAK"_s);
    makeFile(u"mods/.hidden.modpak"_s);
    makeFile(u"mods/readme.txt"_s);

    EXPECT_EQ(files::listSubfolders(path(u"mods/"_s)), (QStringList{u"alpha"_s, u"Beta"_s}));
    EXPECT_EQ(files::listFiles(path(u"mods/"_s)),
              (QStringList{u"Other.MODPAK"_s, u"pack.modpak"_s, u"readme.txt"_s}));
    // Wildcards match without regard to case, as on Windows; callers that
    // want the exact case check it themselves.
    EXPECT_EQ(files::listFiles(path(u"mods/*.modpak"_s)),
              (QStringList{u"Other.MODPAK"_s, u"pack.modpak"_s}));
    EXPECT_EQ(files::listSubfolders(path(u"missing/"_s)), QStringList());
}

// The one-pass listing must show exactly what the two QDir listings it
// replaces show, in their order: links count as what they lead to, a link
// that leads nowhere and anything that is neither folder nor file are left out.
TEST_F(FileOperations, ListFolderShowsWhatTheQDirListingsShow) {
    const QStringList folders = {u"Beta"_s,     u"alpha"_s,       u"Ärger"_s,
                                 u"中文模组"_s, u"zeta 2"_s,      u"Zeta 10"_s,
                                 u".git"_s,     u"_underscore"_s, u"[中文字体]"_s};
    const QStringList files = {u"pack.modpak"_s, u"Other.MODPAK"_s, u".hidden.modpak"_s,
                               u"readme.txt"_s,  u"éclair.pak"_s,   u"Éclair2.pak"_s,
                               u"ß.pak"_s,       u"10.pak"_s,       u"9.pak"_s};
    for (const QString& folder : folders)
        QDir().mkpath(path(u"mods/"_s + folder));
    for (const QString& file : files)
        makeFile(u"mods/"_s + file);
#ifndef Q_OS_WIN
    const auto mods = std::filesystem::path(path(u"mods"_s).toStdString());
    std::filesystem::create_directory_symlink(mods / "alpha", mods / "linked folder");
    std::filesystem::create_symlink(mods / "pack.modpak", mods / "linked.modpak");
    std::filesystem::create_symlink(mods / "nowhere", mods / "broken.modpak");
    ASSERT_EQ(::mkfifo((mods / "pipe.modpak").c_str(), 0600), 0);
#endif
    QDir dir(path(u"mods"_s));
    dir.setSorting(QDir::Name | QDir::IgnoreCase);
    dir.setFilter(QDir::Dirs | QDir::NoDotAndDotDot);
    const QStringList qdirFolders = dir.entryList();
    dir.setFilter(QDir::Files);
    const QStringList qdirFiles = dir.entryList();

    const files::FolderListing listing = files::listFolder(path(u"mods/"_s));
    EXPECT_EQ(listing.subfolders, qdirFolders);
    EXPECT_EQ(listing.files, qdirFiles);
    EXPECT_TRUE(listing.subfolders.contains(u"中文模组"_s));
    EXPECT_FALSE(listing.subfolders.contains(u".git"_s));
#ifndef Q_OS_WIN
    EXPECT_TRUE(listing.subfolders.contains(u"linked folder"_s));
    EXPECT_TRUE(listing.files.contains(u"linked.modpak"_s));
    EXPECT_FALSE(listing.files.contains(u"broken.modpak"_s));
    EXPECT_FALSE(listing.files.contains(u"pipe.modpak"_s));
#endif
    EXPECT_EQ(files::listFolder(path(u"missing"_s)).subfolders, QStringList());
}

TEST_F(FileOperations, MakeFolderCreatesTheLastLevelOnly) {
    EXPECT_TRUE(files::makeFolder(path(u"Backup"_s)).ok);
    EXPECT_FALSE(files::makeFolder(path(u"Backup"_s)).ok);
    EXPECT_FALSE(files::makeFolder(path(u"a/b/c"_s)).ok);
    EXPECT_FALSE(exists(u"a"_s));
}

TEST_F(FileOperations, RenameNeverOverwrites) {
    makeFile(u"old.modpak"_s, "old");
    makeFile(u"taken.modpak"_s, "taken");
    EXPECT_FALSE(files::renamePath(path(u"old.modpak"_s), path(u"taken.modpak"_s)));
    EXPECT_EQ(contentOf(u"taken.modpak"_s), "taken");
    EXPECT_EQ(contentOf(u"old.modpak"_s), "old");

    // An empty folder is what Linux rename(2) would silently replace.
    QDir().mkpath(path(u"src/inner"_s));
    QDir().mkpath(path(u"empty"_s));
    EXPECT_FALSE(files::renamePath(path(u"src"_s), path(u"empty"_s)));
    EXPECT_TRUE(exists(u"src/inner"_s));

    EXPECT_TRUE(files::renamePath(path(u"old.modpak"_s), path(u"new name.modpak"_s)));
    EXPECT_EQ(contentOf(u"new name.modpak"_s), "old");
}

TEST_F(FileOperations, MoveFolderIntoDestinationRefusesANameClash) {
    makeFile(u"mods/Lamps/lamps.modinfo"_s, "enabled");
    makeFile(u"modsbak/Lamps/lamps.modinfo"_s, "disabled");
    const QString sep = QDir::separator();
    EXPECT_FALSE(files::moveFolder(path(u"mods/Lamps"_s), path(u"modsbak"_s) + sep));
    EXPECT_EQ(contentOf(u"mods/Lamps/lamps.modinfo"_s), "enabled");
    EXPECT_EQ(contentOf(u"modsbak/Lamps/lamps.modinfo"_s), "disabled");

    makeFile(u"mods/Forge/forge.modinfo"_s, "forge");
    EXPECT_TRUE(files::moveFolder(path(u"mods/Forge"_s), path(u"modsbak"_s) + sep));
    EXPECT_EQ(contentOf(u"modsbak/Forge/forge.modinfo"_s), "forge");
    EXPECT_FALSE(exists(u"mods/Forge"_s));
    EXPECT_FALSE(files::moveFolder(path(u"mods/Missing"_s), path(u"modsbak"_s) + sep));
}

TEST_F(FileOperations, RemoveFileNeverTouchesFolders) {
    makeFile(u"mods/a.modpak"_s);
    makeFile(u"mods/b.modpak"_s);
    makeFile(u"mods/keep.txt"_s);
    QDir().mkpath(path(u"mods/dir.modpak"_s));
    EXPECT_FALSE(files::removeFile(path(u"mods/dir.modpak"_s)));
    EXPECT_TRUE(exists(u"mods/dir.modpak"_s));
    EXPECT_TRUE(files::removeFile(path(u"mods/*.modpak"_s)));
    EXPECT_FALSE(exists(u"mods/a.modpak"_s));
    EXPECT_FALSE(exists(u"mods/b.modpak"_s));
    EXPECT_TRUE(exists(u"mods/keep.txt"_s));
    EXPECT_TRUE(exists(u"mods/dir.modpak"_s));
}

TEST_F(FileOperations, DeleteFolderDeletesTheTreeButNotReadOnlyFiles) {
    makeFile(u"Backup/one/player/a.player"_s);
    makeFile(u"Backup/one/universe/.hidden"_s);
    EXPECT_TRUE(files::deleteFolder(path(u"Backup/one"_s)));
    EXPECT_FALSE(exists(u"Backup/one"_s));

    makeFile(u"Backup/two/locked.dat"_s);
    makeFile(u"Backup/two/free.dat"_s);
    QFile::setPermissions(path(u"Backup/two/locked.dat"_s), QFile::ReadOwner);
    EXPECT_FALSE(files::deleteFolder(path(u"Backup/two"_s)));
    EXPECT_TRUE(exists(u"Backup/two/locked.dat"_s));
    EXPECT_FALSE(exists(u"Backup/two/free.dat"_s));

    makeFile(u"plain.txt"_s);
    EXPECT_FALSE(files::deleteFolder(path(u"plain.txt"_s)));
    EXPECT_TRUE(exists(u"plain.txt"_s));
}

TEST_F(FileOperations, CopyFolderCreatesOrMergesAndReplaces) {
    makeFile(u"game/player/a.player"_s, "new a");
    makeFile(u"game/player/sub/b.player"_s, "new b");
    makeFile(u"game/player/.hidden"_s, "hidden too");
    EXPECT_FALSE(files::copyFolder(path(u"game/player"_s), path(u"no/parent/player"_s)));
    QDir().mkpath(path(u"backup"_s));
    EXPECT_TRUE(files::copyFolder(path(u"game/player"_s), path(u"backup/player"_s)));
    EXPECT_EQ(contentOf(u"backup/player/sub/b.player"_s), "new b");
    EXPECT_EQ(contentOf(u"backup/player/.hidden"_s), "hidden too");

    makeFile(u"restore/player/a.player"_s, "old a");
    makeFile(u"restore/player/only-here"_s, "kept");
    EXPECT_TRUE(files::copyFolder(path(u"game/player"_s), path(u"restore/player"_s)));
    EXPECT_EQ(contentOf(u"restore/player/a.player"_s), "new a");
    EXPECT_EQ(contentOf(u"restore/player/only-here"_s), "kept");

    EXPECT_FALSE(files::copyFolder(path(u"game/missing"_s), path(u"x"_s)));
    EXPECT_FALSE(exists(u"x"_s));
}

TEST_F(FileOperations, CopyFolderReportsProgressAndFailsOnWhatItCannotCopy) {
    makeFile(u"game/player/a.player"_s, "12345");
    makeFile(u"game/player/sub/b.player"_s, "123");
    makeFile(u"game/player/sub/deeper/c.player"_s, "1");
    QList<std::pair<qint64, qint64>> reports;
    const auto record = [&reports](qint64 files, qint64 bytes) { reports.append({files, bytes}); };
    EXPECT_TRUE(files::copyFolder(path(u"game/player"_s), path(u"copy"_s), record));
    ASSERT_EQ(reports.size(), 3);
    EXPECT_EQ(reports.back(), (std::pair<qint64, qint64>{3, 9}));
    EXPECT_EQ(contentOf(u"copy/sub/deeper/c.player"_s), "1");

    // A folder where the copy needs to put a file, and a pipe that no copy
    // can read: both are failures, not silent gaps.
    QDir().mkpath(path(u"blocked/a.player"_s));
    EXPECT_FALSE(files::copyFolder(path(u"game/player"_s), path(u"blocked"_s)));
    makeFile(u"player file"_s);
    EXPECT_FALSE(files::copyFolder(path(u"game/player"_s), path(u"player file"_s)));
#ifndef Q_OS_WIN
    ASSERT_EQ(mkfifo(QFile::encodeName(path(u"game/player/sub/pipe"_s)).constData(), 0600), 0);
    EXPECT_FALSE(files::copyFolder(path(u"game/player"_s), path(u"copy2"_s)));
#endif
}

#ifndef Q_OS_WIN
// A read-only folder among the saves: a normal user's copy must still take
// it whole (a copy made with the folder's own mode could not be filled), and
// a restore must bring a lost file back into the game's read-only folder.
TEST_F(FileOperations, CopyFolderTakesReadOnlyFoldersWhole) {
    makeFile(u"game/player/a.player"_s, "a");
    makeFile(u"game/player/locked/b.player"_s, "b");
    makeFile(u"game/player/locked/deeper/c.player"_s, "c");
    setMode(path(u"game/player/locked/deeper"_s), 0555);
    setMode(path(u"game/player/locked"_s), 0555);
    ASSERT_TRUE(QDir().mkpath(path(u"Backup/entry"_s)));

    EXPECT_EQ(asUnprivilegedUser(root.path(),
                                 [this] {
                                     return files::copyFolder(path(u"game/player"_s),
                                                              path(u"Backup/entry/player"_s));
                                 }),
              "ran");
    EXPECT_EQ(contentOf(u"Backup/entry/player/locked/b.player"_s), "b");
    EXPECT_EQ(contentOf(u"Backup/entry/player/locked/deeper/c.player"_s), "c");
    // The copy's folders are its owner's to write into (and to delete).
    EXPECT_EQ(modeOf(path(u"Backup/entry/player/locked"_s)) & 0700, 0700u);
    EXPECT_EQ(modeOf(path(u"Backup/entry/player/locked/deeper"_s)) & 0700, 0700u);

    setMode(path(u"game/player/locked/deeper"_s), 0755);
    ASSERT_TRUE(QFile::remove(path(u"game/player/locked/deeper/c.player"_s)));
    setMode(path(u"game/player/locked/deeper"_s), 0555);
    EXPECT_EQ(asUnprivilegedUser(
                  root.path(),
                  [this] { return files::copyFolder(path(u"Backup/entry"_s), path(u"game"_s)); }),
              "ran");
    EXPECT_EQ(contentOf(u"game/player/locked/deeper/c.player"_s), "c");
    // The game's folders keep their own mode.
    EXPECT_EQ(modeOf(path(u"game/player/locked/deeper"_s)), 0555u);
    EXPECT_EQ(modeOf(path(u"game/player/locked"_s)), 0555u);

    // Left writable again, so that the temporary folder can go.
    setMode(path(u"game/player/locked/deeper"_s), 0755);
    setMode(path(u"game/player/locked"_s), 0755);
}
#endif

// The game's own save copies are brought back one file at a time, beside the
// file they will replace: the copy must never overwrite, and a copy that
// fails must leave nothing that could later be renamed into the game.
TEST_F(FileOperations, CopyFileMakesAWholeNewFileOrNothing) {
    makeFile(u"player/a.player.bak2"_s, "older hero");
    makeFile(u"player/a.player"_s, "hero");
    QDir().mkpath(path(u"player/folder"_s));
    const QDateTime old = QDateTime::currentDateTime().addDays(-3);
    {
        QFile copy(path(u"player/a.player.bak2"_s));
        ASSERT_TRUE(copy.open(QIODevice::ReadWrite));
        ASSERT_TRUE(copy.setFileTime(old, QFileDevice::FileModificationTime));
    }

    const files::Outcome copied =
        files::copyFile(path(u"player/a.player.bak2"_s), path(u"player/.a.player.new"_s));
    ASSERT_TRUE(copied.ok) << copied.error.message();
    EXPECT_EQ(contentOf(u"player/.a.player.new"_s), "older hero");
    EXPECT_EQ(contentOf(u"player/a.player.bak2"_s), "older hero");
    EXPECT_EQ(QFileInfo(path(u"player/.a.player.new"_s)).lastModified().toSecsSinceEpoch(),
              old.toSecsSinceEpoch());

    const struct {
        const char* what;
        QString from;
        QString to;
        std::errc error;
        QString failedAt;
    } refused[] = {
        {"target exists", u"player/a.player.bak2"_s, u"player/a.player"_s, std::errc::file_exists,
         u"player/a.player"_s},
        {"source missing", u"player/a.player.bak3"_s, u"player/b"_s,
         std::errc::no_such_file_or_directory, u"player/a.player.bak3"_s},
        {"source is a folder", u"player/folder"_s, u"player/c"_s, std::errc::is_a_directory,
         u"player/folder"_s},
        {"target folder missing", u"player/a.player.bak2"_s, u"gone/a.player"_s,
         std::errc::no_such_file_or_directory, u"gone"_s},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.what);
        const files::Outcome outcome = files::copyFile(path(c.from), path(c.to));
        EXPECT_FALSE(outcome.ok);
        EXPECT_EQ(outcome.error, std::make_error_code(c.error)) << outcome.error.message();
        EXPECT_EQ(QDir::cleanPath(outcome.failedPath), QDir::cleanPath(path(c.failedAt)));
    }
    EXPECT_EQ(contentOf(u"player/a.player"_s), "hero");
    EXPECT_FALSE(exists(u"player/b"_s));
    EXPECT_FALSE(exists(u"player/c"_s));
}

#ifndef Q_OS_WIN
// A copy cut off half-way (here by a limit on the size of files the process
// may write, as a full disk would) leaves no partial file behind.
TEST_F(FileOperations, CopyFileCutOffLeavesNothing) {
    makeFile(u"universe/big.world.123.fail"_s, QByteArray(256 * 1024, 'w'));
    const pid_t child = ::fork();
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{64 * 1024, 64 * 1024};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
            ::_exit(2);
        const files::Outcome outcome = files::copyFile(path(u"universe/big.world.123.fail"_s),
                                                       path(u"universe/.big.world.new"_s));
        ::_exit(outcome.ok ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_FALSE(exists(u"universe/.big.world.new"_s));
    EXPECT_EQ(contentOf(u"universe/big.world.123.fail"_s).size(), 256 * 1024);
}
#endif

// What a second disk does to a move, on any test machine: the rename fault
// answers EXDEV, the move copies beside the target, renames the copy in, and
// removes the source; a copy that breaks off leaves the source whole and
// nothing at the target.
TEST_F(FileOperations, ARenameAnsweringExdevMovesByACopyWholeOrNothing) {
    makeFile(u"mods/Lamps/_metadata"_s, "lamps");
    makeFile(u"mods/Lamps/objects/lamp.object"_s, "lamp");
    makeFile(u"mods/Broken/_metadata"_s, "broken");
    const testfiles::UnreadableFile unreadable(path(u"mods/Broken/unreadable"_s));
    ASSERT_TRUE(unreadable.ok());
    QDir().mkpath(path(u"modsbak"_s));
    files::native::setRenameFault(
        [](const std::filesystem::path& from, const std::filesystem::path& to) {
            return from.parent_path() != to.parent_path() ? EXDEV : 0;
        });
    EXPECT_FALSE(files::renamePath(path(u"mods/Lamps"_s), path(u"modsbak/Lamps"_s)));
    const files::Outcome moved = files::moveEntry(path(u"mods/Lamps"_s), path(u"modsbak/Lamps"_s));
    const files::Outcome broken =
        files::moveEntry(path(u"mods/Broken"_s), path(u"modsbak/Broken"_s));
    files::native::setRenameFault({});
    EXPECT_TRUE(moved.ok) << moved.failedPath.toStdString();
    EXPECT_EQ(contentOf(u"modsbak/Lamps/objects/lamp.object"_s), "lamp");
    EXPECT_FALSE(exists(u"mods/Lamps"_s));
    EXPECT_FALSE(broken.ok);
    EXPECT_EQ(contentOf(u"mods/Broken/_metadata"_s), "broken");
    EXPECT_EQ(
        QDir(path(u"modsbak"_s)).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList{u"Lamps"_s});
}

TEST_F(FileOperations, CopyEntryCopiesAnyEntryToAFreeNameOrNothing) {
    makeFile(u"mods/a.pak"_s, "pak");
    makeFile(u"mods/Folder/inner/x.item"_s, "x");
    makeFile(u"taken/a.pak"_s, "taken");
    // No folder to copy into.
    EXPECT_FALSE(files::copyEntry(path(u"mods/a.pak"_s), path(u"copy/a.pak"_s)).ok);
    QDir().mkpath(path(u"copy"_s));
    EXPECT_TRUE(files::copyEntry(path(u"mods/a.pak"_s), path(u"copy/a.pak"_s)).ok);
    EXPECT_TRUE(files::copyEntry(path(u"mods/Folder"_s), path(u"copy/Folder"_s)).ok);
    EXPECT_EQ(contentOf(u"copy/a.pak"_s), "pak");
    EXPECT_EQ(contentOf(u"copy/Folder/inner/x.item"_s), "x");
    // A taken name is never written into, nor removed.
    const files::Outcome clash = files::copyEntry(path(u"mods/a.pak"_s), path(u"taken/a.pak"_s));
    EXPECT_EQ(clash.error, std::errc::file_exists);
    EXPECT_EQ(contentOf(u"taken/a.pak"_s), "taken");
    // A copy that breaks off leaves nothing at the target.
    const testfiles::UnreadableFile unreadable(path(u"mods/Folder/inner/unreadable"_s));
    ASSERT_TRUE(unreadable.ok());
    EXPECT_FALSE(files::copyEntry(path(u"mods/Folder"_s), path(u"copy/Broken"_s)).ok);
    EXPECT_FALSE(exists(u"copy/Broken"_s));
}

TEST_F(FileOperations, HiddenNamesBesideAnEntryAreFree) {
    makeFile(u"mods/Lamps/_metadata"_s);
    const QString first = files::hiddenBeside(path(u"mods/Lamps"_s), u"part"_s);
    EXPECT_EQ(first, QDir::cleanPath(path(u"mods/.Lamps.quillmere-part"_s)));
    makeFile(u"mods/.Lamps.quillmere-part"_s);
    EXPECT_EQ(files::hiddenBeside(path(u"mods/Lamps"_s), u"part"_s), first + u"-2"_s);
}

#ifndef Q_OS_WIN
TEST_F(FileOperations, TheResolvedFolderIsWhereALinkLeads) {
    makeFile(u"elsewhere/my mods/a.pak"_s);
    ASSERT_TRUE(QFile::link(path(u"elsewhere/my mods"_s), path(u"mods"_s)));
    EXPECT_EQ(files::resolvedFolder(path(u"mods"_s)),
              QFileInfo(path(u"elsewhere/my mods"_s)).canonicalFilePath());
    // Not there yet: as given.
    EXPECT_EQ(files::resolvedFolder(path(u"modsbak"_s)), QDir::cleanPath(path(u"modsbak"_s)));
}

// A place the trash cannot take from (here: its folder would lie below a
// file) leaves the entry whole where it was; it is never deleted instead.
TEST_F(FileOperations, TheTrashRefusingLeavesTheEntryWhole) {
    makeFile(u"mods/Lamps/_metadata"_s, "lamps");
    makeFile(u"data"_s);
    const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QFile::encodeName(path(u"data/below-a-file"_s)));
    const bool trashed = files::moveToTrash(path(u"mods/Lamps"_s));
    qputenv("XDG_DATA_HOME", dataHome);
    EXPECT_FALSE(trashed);
    EXPECT_EQ(contentOf(u"mods/Lamps/_metadata"_s), "lamps");
}
#endif

} // namespace
