#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// The file-system operations of DesktopServices, with the Windows rules on
// every system: nothing is overwritten by a rename or a move, hidden and
// system entries (on Linux, names starting with ".") are never listed, and a
// folder delete does not force read-only files.
namespace fileops {

// A plain file that is neither hidden nor a system file.
bool fileExists(const QString& path);
// Names of the visible subfolders, sorted the way Windows lists them.
QStringList listSubfolders(const QString& folder);

// The visible subfolders and files of a folder, each sorted like
// listSubfolders, read in one pass over the folder.
struct FolderListing {
    QStringList subfolders;
    QStringList files;
};
FolderListing listFolder(const QString& folder);
// "folder/" lists every visible file; "folder/*.modinfo" those that match
// (wildcards * and ?, case-insensitive).
QStringList listFiles(const QString& pattern);
// Creates the last level only.
bool makeFolder(const QString& path);
// Fails when newPath exists.
bool renamePath(const QString& oldPath, const QString& newPath);
// Deletes the file or files the path names (wildcards allowed), never folders.
bool removeFile(const QString& pattern);
// destination ending with a separator: moves source into it under its own
// name; otherwise source becomes destination. Fails when the target exists.
bool moveFolder(const QString& source, const QString& destination);
// Deletes the folder and everything under it except read-only files.
bool deleteFolder(const QString& path);
// Files and bytes copied so far, reported after each file on the copying
// thread.
using CopyProgress = std::function<void(qint64 files, qint64 bytes)>;

// Copies the tree; into an existing destination the content is merged and
// files of the same name replaced. As on Windows, a read-only folder never
// stops the copy: the folders it makes are writable by their owner, and an
// existing read-only folder takes the files and keeps its mode. Stops at the
// first file or folder that cannot be copied. Touches nothing but the file
// system, so it may run on a worker thread.
bool copyFolder(const QString& source, const QString& destination,
                const CopyProgress& progress = {});

// Renames without ever replacing an existing target; 0 or an errno value.
int renameNoReplace(const QString& oldPath, const QString& newPath);

} // namespace fileops
