#include "platform/file_operations.h"

#include "platform/folder_reader.h"
#include "platform/hidden_entry.h"
#include "platform/paths.h"
#include "platform/rename_no_replace.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <optional>
#include <system_error>

namespace fs = std::filesystem;

namespace fileops {
namespace {

constexpr auto kVisibleOrder = QDir::Name | QDir::IgnoreCase;

bool isSeparator(QChar c) {
    return c == u'/' || c == QDir::separator();
}

bool hasWildcard(const QString& name) {
    return name.contains(u'*') || name.contains(u'?');
}

// Splits "folder/name" into the folder and the last part.
std::pair<QString, QString> splitLast(const QString& path) {
    qsizetype cut = path.size() - 1;
    while (cut >= 0 && !isSeparator(path.at(cut)))
        --cut;
    if (cut < 0)
        return {QString(), path};
    return {path.left(cut + 1), path.mid(cut + 1)};
}

QString withoutTrailingSeparator(const QString& path) {
    QString trimmed = path;
    while (trimmed.size() > 1 && isSeparator(trimmed.back()))
        trimmed.chop(1);
    return trimmed;
}

QStringList visibleEntries(const QString& folder, QDir::Filters kind, const QString& pattern) {
    QDir dir(folder);
    if (!dir.exists())
        return {};
    QStringList filters;
    if (!pattern.isEmpty())
        filters << pattern;
    dir.setNameFilters(filters);
    // Without QDir::Hidden, hidden entries never show; without
    // QDir::CaseSensitive, wildcards match without regard to case as on Windows.
    dir.setFilter(kind | QDir::NoDotAndDotDot);
    dir.setSorting(kVisibleOrder);
    // Qt's filter knows hidden entries but not Windows' system attribute.
    QStringList names = dir.entryList();
    names.removeIf([&dir](const QString& name) {
        return nativefs::isHiddenOrSystem(paths::toFsPath(dir.filePath(name)));
    });
    return names;
}

// The order of QDir::Name | QDir::IgnoreCase: by the lower-case names; equal
// ones (possible on Linux) by their own text, so the order never depends on
// the order the system read them in.
void sortVisibly(QStringList& names) {
    std::vector<std::pair<QString, QString>> keyed;
    keyed.reserve(names.size());
    for (QString& name : names)
        keyed.emplace_back(name.toLower(), std::move(name));
    std::sort(keyed.begin(), keyed.end());
    names.clear();
    for (auto& [key, name] : keyed)
        names << std::move(name);
}

bool isReadOnly(const fs::path& path) {
    std::error_code ec;
    const auto status = fs::symlink_status(path, ec);
    return !ec && (status.permissions() & fs::perms::owner_write) == fs::perms::none;
}

// Deletes what it may; false when anything stayed behind.
bool deleteTree(const fs::path& folder) {
    std::error_code ec;
    bool complete = true;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path entry = it->path();
        if (it->is_directory(ec) && !it->is_symlink(ec)) {
            complete = deleteTree(entry) && complete;
        } else if (isReadOnly(entry) && !it->is_symlink(ec)) {
            complete = false;
        } else {
            complete = fs::remove(entry, ec) && complete;
        }
    }
    if (ec)
        return false;
    return complete && fs::remove(folder, ec);
}

bool copyTree(const fs::path& source, const fs::path& destination) {
    std::error_code ec;
    fs::copy(source, destination,
             fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
    return !ec;
}

struct CopyCount {
    qint64 files = 0;
    qint64 bytes = 0;
};

constexpr fs::perms kOwnerAll = fs::perms::owner_all;

// An existing folder the copy writes into, opened to its owner for the time of
// the copy and then given its own mode back. Windows never lets a folder's
// read-only mark stop a copy into it; here a read-only folder of the game
// would otherwise refuse the files a restore brings back.
class OpenedForCopy {
public:
    explicit OpenedForCopy(const fs::path& folder)
        : m_folder(folder) {
        std::error_code ec;
        const fs::perms mode = fs::status(folder, ec).permissions();
        if (ec || (mode & kOwnerAll) == kOwnerAll)
            return;
        fs::permissions(folder, kOwnerAll, fs::perm_options::add, ec);
        if (!ec)
            m_mode = mode;
    }
    ~OpenedForCopy() {
        std::error_code ec;
        if (m_mode)
            fs::permissions(m_folder, *m_mode, fs::perm_options::replace, ec);
    }
    OpenedForCopy(const OpenedForCopy&) = delete;
    OpenedForCopy& operator=(const OpenedForCopy&) = delete;

private:
    fs::path m_folder;
    std::optional<fs::perms> m_mode;
};

// A new folder of the copy takes the source folder's mode, but always opened
// to its owner: with a read-only source's mode nothing could be copied into
// it, and the backup could never be deleted again.
bool createCopyFolder(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    if (!fs::create_directory(to, from, ec))
        return false;
    fs::permissions(to, kOwnerAll, fs::perm_options::add, ec);
    return !ec;
}

// fs::copy with recursive and overwrite_existing, done file by file so that
// progress can be told; links are followed as fs::copy does.
bool copyEntries(const fs::path& from, const fs::path& to, CopyCount& count,
                 const CopyProgress& progress) {
    std::error_code ec;
    std::optional<OpenedForCopy> opened;
    if (fs::is_directory(to, ec))
        opened.emplace(to);
    else if (!createCopyFolder(from, to))
        return false;
    fs::directory_iterator it(from, ec);
    for (const fs::directory_iterator end; !ec && it != end; it.increment(ec)) {
        const fs::path source = it->path();
        const fs::path target = to / source.filename();
        const fs::file_status status = fs::status(source, ec);
        if (ec)
            return false;
        if (fs::is_directory(status)) {
            if (!copyEntries(source, target, count, progress))
                return false;
        } else if (fs::is_regular_file(status)) {
            if (!fs::copy_file(source, target, fs::copy_options::overwrite_existing, ec))
                return false;
            ++count.files;
            count.bytes += qint64(fs::file_size(target, ec));
            if (progress)
                progress(count.files, count.bytes);
        } else {
            // Pipes, sockets and devices cannot be copied as files.
            return false;
        }
    }
    return !ec;
}

} // namespace

bool fileExists(const QString& path) {
    return QFileInfo(path).isFile() && !nativefs::isHiddenOrSystem(paths::toFsPath(path));
}

QStringList listSubfolders(const QString& folder) {
    return listFolder(folder).subfolders;
}

FolderListing listFolder(const QString& folder) {
    FolderListing listing;
    const auto entries = nativefs::readFolder(paths::toFsPath(withoutTrailingSeparator(folder)));
    if (!entries)
        return listing;
    for (const nativefs::FolderEntry& entry : *entries) {
        QString name = paths::fromFsPath(entry.name);
        (entry.kind == nativefs::EntryKind::Folder ? listing.subfolders : listing.files)
            << std::move(name);
    }
    sortVisibly(listing.subfolders);
    sortVisibly(listing.files);
    return listing;
}

QStringList listFiles(const QString& pattern) {
    const auto [folder, name] = splitLast(pattern);
    if (folder.isEmpty())
        return {};
    return visibleEntries(folder, QDir::Files, name);
}

bool makeFolder(const QString& path) {
    std::error_code ec;
    return fs::create_directory(paths::toFsPath(withoutTrailingSeparator(path)), ec);
}

int renameNoReplace(const QString& oldPath, const QString& newPath) {
    return nativefs::renameNoReplace(paths::toFsPath(oldPath), paths::toFsPath(newPath));
}

bool renamePath(const QString& oldPath, const QString& newPath) {
    return renameNoReplace(oldPath, newPath) == 0;
}

bool removeFile(const QString& pattern) {
    const auto [folder, name] = splitLast(pattern);
    QStringList targets;
    if (hasWildcard(name)) {
        for (const QString& match : listFiles(pattern))
            targets << folder + match;
    } else if (QFileInfo(pattern).isFile() || QFileInfo(pattern).isSymLink()) {
        targets << pattern;
    }
    bool removed = !targets.isEmpty();
    for (const QString& target : targets) {
        std::error_code ec;
        removed = fs::remove(paths::toFsPath(target), ec) && removed;
    }
    return removed;
}

bool moveFolder(const QString& source, const QString& destination) {
    const QString from = withoutTrailingSeparator(source);
    if (!QFileInfo(from).isDir())
        return false;
    QString target = destination;
    if (!destination.isEmpty() && isSeparator(destination.back()))
        target = destination + splitLast(from).second;
    const int error = renameNoReplace(from, target);
    if (error != EXDEV)
        return error == 0;
    // Another volume: copy, then remove the source only once the copy is whole.
    const fs::path to = paths::toFsPath(target);
    std::error_code ec;
    if (fs::exists(to, ec))
        return false;
    if (!copyTree(paths::toFsPath(from), to)) {
        fs::remove_all(to, ec);
        return false;
    }
    return deleteTree(paths::toFsPath(from));
}

bool deleteFolder(const QString& path) {
    const fs::path folder = paths::toFsPath(withoutTrailingSeparator(path));
    std::error_code ec;
    if (!fs::is_directory(fs::symlink_status(folder, ec)))
        return false;
    return deleteTree(folder);
}

bool copyFolder(const QString& source, const QString& destination, const CopyProgress& progress) {
    const fs::path from = paths::toFsPath(withoutTrailingSeparator(source));
    std::error_code ec;
    if (!fs::is_directory(from, ec))
        return false;
    CopyCount count;
    return copyEntries(from, paths::toFsPath(withoutTrailingSeparator(destination)), count,
                       progress);
}

} // namespace fileops
