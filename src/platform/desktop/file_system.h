#pragma once

#include "platform/files/file_operations.h"

#include <QString>
#include <QStringList>

// The file system as the panels and the operations on a player's files use
// it. Paths are full paths. The lookups give an empty or false result where
// nothing can be read; every change says whether it was done and, where not,
// why and at which path (files::Outcome).
class FileSystem {
public:
    virtual ~FileSystem() = default;

    // A plain file that is neither hidden nor a system file.
    virtual bool FileExists(const QString& path) = 0;
    virtual QStringList ListSubfolders(const QString& folder) = 0;
    virtual QStringList ListFiles(const QString& pattern) = 0;
    // The subfolders and files of a folder, read in one pass: the visible
    // ones, or with Sight::Game those the game would load from a MOD folder.
    virtual files::FolderListing ListFolder(const QString& folder, files::native::Sight sight) = 0;

    // Makes the last level of path; fails where something is there already.
    virtual files::Outcome MakeFolder(const QString& path) = 0;
    // The operations of fileops: moveEntry, deleteEntry, copyFile, copyTree.
    virtual files::Outcome MoveEntry(const QString& source, const QString& target) = 0;
    virtual files::Outcome DeleteEntry(const QString& path) = 0;
    virtual files::Outcome CopyFileEntry(const QString& source, const QString& target) = 0;
    // Tells the files and bytes copied so far after each file. It touches no
    // widget, so a caller may run it on a worker thread.
    using CopyProgress = files::CopyProgress;
    virtual files::Outcome CopyTree(const QString& source, const QString& destination,
                                    const QString& linkUnchangedFrom = QString(),
                                    const CopyProgress& progress = {},
                                    bool onlyStillFiles = false) = 0;
    // Into the system's trash; fails, touching nothing, where that place has
    // no trash or the move failed.
    virtual files::Outcome MoveToTrash(const QString& path) = 0;
};
