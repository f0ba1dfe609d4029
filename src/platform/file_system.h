#pragma once

#include "platform/file_operations.h"

#include <QString>
#include <QStringList>

// The file system as the panels and the operations on a player's files use
// it. Paths are full paths. The lookups give an empty or false result where
// nothing can be read; every change says whether it was done and, where not,
// why and at which path (fileops::Outcome).
class FileSystem {
public:
    virtual ~FileSystem() = default;

    // A plain file that is neither hidden nor a system file.
    virtual bool FileExists(const QString& path) = 0;
    virtual QStringList ListSubfolders(const QString& folder) = 0;
    virtual QStringList ListFiles(const QString& pattern) = 0;
    // The subfolders and files of a folder, read in one pass: the visible
    // ones, or with Sight::Game those the game would load from a MOD folder.
    virtual fileops::FolderListing ListFolder(const QString& folder, nativefs::Sight sight) = 0;

    // Makes the last level of path; fails where something is there already.
    virtual fileops::Outcome MakeFolder(const QString& path) = 0;
    // The operations of fileops: moveEntry, deleteEntry, copyFile, copyTree.
    virtual fileops::Outcome MoveEntry(const QString& source, const QString& target) = 0;
    virtual fileops::Outcome DeleteEntry(const QString& path) = 0;
    virtual fileops::Outcome CopyFileEntry(const QString& source, const QString& target) = 0;
    // Tells the files and bytes copied so far after each file. It touches no
    // widget, so a caller may run it on a worker thread.
    using CopyProgress = fileops::CopyProgress;
    virtual fileops::Outcome CopyTree(const QString& source, const QString& destination,
                                      const QString& linkUnchangedFrom = QString(),
                                      const CopyProgress& progress = {},
                                      bool onlyStillFiles = false) = 0;
    // Into the system's trash; fails, touching nothing, where that place has
    // no trash or the move failed.
    virtual fileops::Outcome MoveToTrash(const QString& path) = 0;
};
