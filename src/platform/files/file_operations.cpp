/*
 * Implements the Qt-facing file operations on top of std::filesystem and the native helpers. Paths
 * are converted with toFsPath and fromFsPath, usually with trailing separators trimmed, and the
 * work is handed to files::native (readFolder, deleteTree, moveEntry, copyTree, moveToTrash).
 * Listings come from one of two places: QDir with a second pass that drops hidden or system
 * entries, or a single readFolder pass that is sorted afterwards. outcomeOf turns tree results
 * into an Outcome and keeps the failing path only on failure. The bool functions are thin wrappers
 * that reduce a result to success or failure.
 */
#include "platform/files/file_operations.h"

#include "platform/files/folder_reader.h"
#include "platform/files/hidden_entry.h"
#include "platform/files/link_entry.h"
#include "platform/files/paths.h"
#include "platform/files/rename_no_replace.h"
#include "platform/files/trash.h"
#include "platform/files/tree_operations.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <optional>
#include <system_error>

namespace fs = std::filesystem;

namespace files {
namespace {

// Case-insensitive by name, the same order sortVisibly reproduces for one-pass listings.
constexpr auto kVisibleOrder = QDir::Name | QDir::IgnoreCase;

bool isSeparator(QChar c) {
    // '/' always counts, plus the native separator, so on Windows both '/' and '\' split a path.
    return c == u'/' || c == QDir::separator();
}

bool hasWildcard(const QString& name) {
    return name.contains(u'*') || name.contains(u'?');
}

// Splits "folder/name" into the folder and the last part.
std::pair<QString, QString> splitLast(const QString& path) {
    // Scans back to the last separator, and the folder part keeps it: "a/b/c.txt" gives "a/b/" and
    // "c.txt". With no separator the folder is empty and the whole path is the name.
    qsizetype cut = path.size() - 1;
    while (cut >= 0 && !isSeparator(path.at(cut)))
        --cut;
    if (cut < 0)
        return {QString(), path};
    return {path.left(cut + 1), path.mid(cut + 1)};
}

QString withoutTrailingSeparator(const QString& path) {
    QString trimmed = path;
    // At least one character is kept so "/" stays the root; "a/b//" becomes "a/b".
    while (trimmed.size() > 1 && isSeparator(trimmed.back()))
        trimmed.chop(1);
    return trimmed;
}

QStringList visibleEntries(const QString& folder, QDir::Filters kind, const QString& pattern) {
    QDir dir(folder);
    // A missing folder yields an empty list.
    if (!dir.exists())
        return {};
    QStringList filters;
    // An empty pattern sets no name filter, so every file matches; this is listFiles' "folder/"
    // case.
    if (!pattern.isEmpty())
        filters << pattern;
    dir.setNameFilters(filters);
    // Without QDir::Hidden, hidden entries never show; without
    // QDir::CaseSensitive, wildcards match without regard to case as on Windows.
    dir.setFilter(kind | QDir::NoDotAndDotDot);
    dir.setSorting(kVisibleOrder);
    // Qt's filter knows hidden entries but not Windows' system attribute.
    QStringList names = dir.entryList();
    // Each name is checked by its full path, costing one system query per entry.
    names.removeIf([&dir](const QString& name) {
        return files::native::isHiddenOrSystem(files::toFsPath(dir.filePath(name)));
    });
    return names;
}

// The order of QDir::Name | QDir::IgnoreCase: by the lower-case names; equal
// ones (possible on Linux) by their own text, so the order never depends on
// the order the system read them in.
void sortVisibly(QStringList& names) {
    // Pairs a lower-case key with the original, so std::sort compares keys first and the original
    // text breaks ties: "mod" and "Mod" always come out as "Mod", "mod".
    std::vector<std::pair<QString, QString>> keyed;
    keyed.reserve(names.size());
    for (QString& name : names)
        keyed.emplace_back(name.toLower(), std::move(name));
    std::sort(keyed.begin(), keyed.end());
    names.clear();
    for (auto& [key, name] : keyed)
        names << std::move(name);
}

} // namespace

bool fileExists(const QString& path) {
    return QFileInfo(path).isFile() && !files::native::isHiddenOrSystem(files::toFsPath(path));
}

QStringList listSubfolders(const QString& folder) {
    // Uses the default user sight, so hidden or system folders never appear.
    return listFolder(folder).subfolders;
}

FolderListing listFolder(const QString& folder, files::native::Sight sight) {
    FolderListing listing;
    const auto entries =
        files::native::readFolder(files::toFsPath(withoutTrailingSeparator(folder)), sight);
    // A folder that is missing or cannot be read gives two empty lists.
    if (!entries)
        return listing;
    for (const files::native::FolderEntry& entry : *entries) {
        QString name = files::fromFsPath(entry.name);
        (entry.kind == files::native::EntryKind::Folder ? listing.subfolders : listing.files)
            << std::move(name);
    }
    // readFolder keeps the system's order; sorting here makes the result independent of it.
    sortVisibly(listing.subfolders);
    sortVisibly(listing.files);
    return listing;
}

QStringList listFiles(const QString& pattern) {
    const auto [folder, name] = splitLast(pattern);
    // A pattern with no separator names no folder and lists nothing, e.g. "*.modinfo".
    if (folder.isEmpty())
        return {};
    return visibleEntries(folder, QDir::Files, name);
}

Outcome makeFolder(const QString& path) {
    const QString folder = withoutTrailingSeparator(path);
    std::error_code ec;
    // Only the last level is made; a missing parent comes back as an error code.
    if (fs::create_directory(files::toFsPath(folder), ec))
        return {};
    // Something there already gives no error of its own.
    return {false, folder, ec ? ec : std::make_error_code(std::errc::file_exists)};
}

int renameNoReplace(const QString& oldPath, const QString& newPath) {
    return files::native::renameNoReplace(files::toFsPath(oldPath), files::toFsPath(newPath));
}

bool renamePath(const QString& oldPath, const QString& newPath) {
    // Any errno, including the one for an existing target, becomes false.
    return renameNoReplace(oldPath, newPath) == 0;
}

bool removeFile(const QString& pattern) {
    const auto [folder, name] = splitLast(pattern);
    QStringList targets;
    // With a wildcard only visible matching files go. folder still ends with its separator from
    // splitLast, so folder + match is a full path.
    if (hasWildcard(name)) {
        for (const QString& match : listFiles(pattern))
            targets << folder + match;
    } else if (QFileInfo(pattern).isFile() || QFileInfo(pattern).isSymLink()) {
        targets << pattern;
    }
    // No targets means false; otherwise every target is tried and any single failure makes the
    // result false.
    bool removed = !targets.isEmpty();
    for (const QString& target : targets) {
        std::error_code ec;
        // remove comes before && so that one failure does not skip the remaining targets.
        removed = fs::remove(files::toFsPath(target), ec) && removed;
    }
    return removed;
}

bool moveFolder(const QString& source, const QString& destination) {
    const QString from = withoutTrailingSeparator(source);
    // Only a folder moves; a file or a missing source is refused.
    if (!QFileInfo(from).isDir())
        return false;
    QString target = destination;
    // E.g. source "a/Mod" with destination "b/" gives target "b/Mod".
    if (!destination.isEmpty() && isSeparator(destination.back()))
        target = destination + splitLast(from).second;
    return moveEntry(from, target).ok;
}

bool deleteFolder(const QString& path) {
    const fs::path folder = files::toFsPath(withoutTrailingSeparator(path));
    std::error_code ec;
    // A link is refused before deleteTree even when it leads to a folder, so nothing it points at
    // is touched.
    if (files::native::isLink(folder) || !fs::is_directory(fs::status(folder, ec)))
        return false;
    return files::native::deleteTree(folder).ok();
}

bool copyFolder(const QString& source, const QString& destination, const CopyProgress& progress) {
    return copyTree(source, destination, QString(), progress).ok;
}

namespace {

Outcome outcomeOf(const files::native::TreeOutcome& outcome) {
    // failedPath stays empty on success.
    return {outcome.ok(), outcome.ok() ? QString() : files::fromFsPath(outcome.failedAt),
            outcome.error, outcome.sourceLeftBehind};
}

} // namespace

Outcome moveEntry(const QString& source, const QString& target) {
    return outcomeOf(files::native::moveEntry(files::toFsPath(withoutTrailingSeparator(source)),
                                              files::toFsPath(withoutTrailingSeparator(target))));
}

Outcome deleteEntry(const QString& path) {
    return outcomeOf(files::native::deleteTree(files::toFsPath(withoutTrailingSeparator(path))));
}

Outcome copyTree(const QString& source, const QString& destination,
                 const QString& linkUnchangedFrom, const CopyProgress& progress,
                 bool onlyStillFiles) {
    files::native::TreeCopyOptions options;
    options.onlyStillFiles = onlyStillFiles;
    // An empty linkUnchangedFrom leaves the option unset, so no file is hard-linked.
    if (!linkUnchangedFrom.isEmpty())
        options.linkUnchangedFrom = files::toFsPath(linkUnchangedFrom);
    if (progress)
        options.progress = [&progress](std::int64_t files, std::int64_t bytes) {
            progress(files, bytes);
        };
    return outcomeOf(files::native::copyTree(files::toFsPath(withoutTrailingSeparator(source)),
                                             files::toFsPath(withoutTrailingSeparator(destination)),
                                             options));
}

Outcome copyEntry(const QString& source, const QString& target) {
    return outcomeOf(files::native::copyEntry(files::toFsPath(withoutTrailingSeparator(source)),
                                              files::toFsPath(withoutTrailingSeparator(target))));
}

Outcome copyFile(const QString& source, const QString& target) {
    // Paths are used as given here, without separator trimming.
    return outcomeOf(files::native::copyOneFile(files::toFsPath(source), files::toFsPath(target)));
}

bool moveToTrash(const QString& path) {
    const std::filesystem::path entry = files::toFsPath(withoutTrailingSeparator(path));
#ifdef Q_OS_WIN
    // The shell's file operation belongs on the window's thread: run from a
    // worker thread it left the process unable to end (seen under Wine). The
    // work aside waits in an event loop of the window's thread, which runs
    // this meanwhile.
    QCoreApplication* application = QCoreApplication::instance();
    if (application && QThread::currentThread() != application->thread()) {
        bool trashed = false;
        // BlockingQueuedConnection waits until the window's thread has run the lambda, which keeps
        // trashed and entry, captured by reference, alive throughout.
        QMetaObject::invokeMethod(
            application, [&] { trashed = files::native::moveToTrash(entry); },
            Qt::BlockingQueuedConnection);
        return trashed;
    }
#endif
    return files::native::moveToTrash(entry);
}

QString resolvedFolder(const QString& folder) {
    // When the path does not exist, canonicalFilePath is empty and the cleaned, '/'-separated form
    // is returned.
    const QString given = QDir::cleanPath(QDir::fromNativeSeparators(folder));
    const QString canonical = QFileInfo(given).canonicalFilePath();
    return canonical.isEmpty() ? given : canonical;
}

bool entryExists(const QString& path) {
    std::error_code error;
    // symlink_status does not follow links, so a dangling link counts; an error reads as nothing
    // there.
    return fs::exists(fs::symlink_status(files::toFsPath(path), error));
}

QString hiddenBeside(const QString& path, const QString& tag) {
    const QFileInfo entry(QDir::cleanPath(QDir::fromNativeSeparators(path)));
    // A "." prefix hides the name on Linux; the entry's name is followed by a fixed infix and the
    // tag.
    const QString base = entry.path() + QStringLiteral("/.") + entry.fileName() +
                         QStringLiteral(".quillmere-") + tag;
    QString candidate = base;
    // Numbering starts at 2: base, then base-2, base-3, until no entry of that name exists, hidden
    // or not.
    for (int n = 2; entryExists(candidate); ++n)
        candidate = base + u'-' + QString::number(n);
    return candidate;
}

QString reasonText(const std::error_code& error) {
    // No error gives no text.
    if (!error)
        return QString();
    // Comparing with std::errc goes through the category's equivalence, so generic and system
    // codes for the same condition both match.
    if (error == std::errc::file_exists)
        return QStringLiteral("目标位置已有同名的文件或文件夹");
    if (error == std::errc::no_space_on_device)
        return QStringLiteral("磁盘空间不足");
    if (error == std::errc::permission_denied || error == std::errc::operation_not_permitted ||
        error == std::errc::read_only_file_system)
        return QStringLiteral("没有权限，或文件为只读");
    if (error == std::errc::device_or_resource_busy || error == std::errc::text_file_busy)
        return QStringLiteral("文件正被其他程序使用");
    if (error == std::errc::no_such_file_or_directory)
        return QStringLiteral("文件或文件夹不存在");
    if (error == std::errc::not_supported)
        return QStringLiteral("其中有无法复制的特殊文件");
    // Any other condition shows the system's own message, decoded from the local 8-bit encoding.
    return QStringLiteral("系统错误：%1").arg(QString::fromLocal8Bit(error.message()));
}

} // namespace files
