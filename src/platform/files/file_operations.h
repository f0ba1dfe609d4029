#pragma once

#include "platform/files/folder_reader.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <system_error>

// The file-system operations behind FileSystem, with the Windows rules on
// every system: nothing is overwritten by a rename or a move, hidden and
// system entries (on Linux, names starting with ".") are never listed, and a
// folder delete does not force read-only files.
namespace files {

// A plain file that is neither hidden nor a system file.
bool fileExists(const QString& path);
// Anything at path, hidden or not: a file, a folder, or a link (not
// followed, so a link whose target is gone counts too).
bool entryExists(const QString& path);
// Names of the visible subfolders, sorted the way Windows lists them.
QStringList listSubfolders(const QString& folder);

// The subfolders and files of a folder that the sight sees (the user's: the
// visible ones), each sorted like listSubfolders, read in one pass.
struct FolderListing {
    QStringList subfolders;
    QStringList files;
};
FolderListing listFolder(const QString& folder,
                         files::native::Sight sight = files::native::Sight::User);
// "folder/" lists every visible file; "folder/*.modinfo" those that match
// (wildcards * and ?, case-insensitive).
QStringList listFiles(const QString& pattern);
// Fails when newPath exists.
bool renamePath(const QString& oldPath, const QString& newPath);
// Deletes the file or files the path names (wildcards allowed), never folders.
bool removeFile(const QString& pattern);
// destination ending with a separator: moves source into it under its own
// name; otherwise source becomes destination. Fails when the target exists.
bool moveFolder(const QString& source, const QString& destination);
// Deletes the folder and everything under it except read-only files. A link
// is not a folder here: it is never followed, and never deleted.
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

// What an operation on a player's files did: done, or why not and where.
struct Outcome {
    bool ok = true;
    QString failedPath;
    std::error_code error;
    // A move between volumes whose copy is whole at the target, but whose
    // source could not be removed completely.
    bool sourceLeftBehind = false;
};

// Creates the last level only; fails where anything is there already.
Outcome makeFolder(const QString& path);
// Moves a MOD (folder, file or link) to target, which must not exist: a
// rename on one volume; between volumes a copy beside the target that is
// renamed into place once whole, and only then the source removed. A failed
// move leaves no partial copy and the source whole.
Outcome moveEntry(const QString& source, const QString& target);
// Deletes a file, a link (never what it leads to) or a folder tree; read-only
// files stay, and the first is reported.
Outcome deleteEntry(const QString& path);
// Copies a folder tree as copyFolder does, links inside it kept as links and
// modification times kept; a file unchanged from its counterpart under
// linkUnchangedFrom (same size and time) becomes a hard link to it. With
// onlyStillFiles, a file that changes while it is copied is copied again once
// and then stops the copy (files::native::TreeCopyOptions).
Outcome copyTree(const QString& source, const QString& destination,
                 const QString& linkUnchangedFrom = QString(), const CopyProgress& progress = {},
                 bool onlyStillFiles = false);
// Copies a file, a link (as a link) or a folder tree to target, which must
// not exist; a failed copy leaves nothing at target.
Outcome copyEntry(const QString& source, const QString& target);
// Copies one file to target, which must not exist, with its modification
// time; a failed copy leaves nothing at target.
Outcome copyFile(const QString& source, const QString& target);
// Moves the entry into the system's trash, where the user can bring it back.
// False when the system has no trash for that place or the move failed; the
// entry is then untouched, never deleted for good in the trash's place.
bool moveToTrash(const QString& path);
// Why an operation failed, in the words the user reads.
QString reasonText(const std::error_code& error);

// The folder where the system really keeps its entries: the target of a link
// (or of links above it), the folder as given when it does not exist.
QString resolvedFolder(const QString& folder);
// A hidden name beside path that is free on the disk: ".<name>.quillmere-<tag>",
// numbered when taken.
QString hiddenBeside(const QString& path, const QString& tag);

// Renames without ever replacing an existing target; 0 or an errno value.
int renameNoReplace(const QString& oldPath, const QString& newPath);

} // namespace files
