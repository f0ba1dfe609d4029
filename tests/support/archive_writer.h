#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// Writes the archives players download (zip, 7z, tar.gz) with libarchive's
// own writers, so the install is tested on real files. A zip can carry its
// names in code page 936 without the UTF-8 flag, as the zip tools of
// Chinese Windows write them.
namespace archivewriter {

enum class Kind { File, Folder, SymbolicLink, HardLink, Device };

struct Entry {
    QString path;
    QByteArray content; // a file's bytes; a link's target
    Kind kind = Kind::File;
};

// ZipStored and SevenZipStored keep the files' bytes as they are, uncompressed,
// so a test can find them in the archive and damage them.
enum class Format { Zip, ZipCp936Names, SevenZip, TarGz, TarXz, Tar, ZipStored, SevenZipStored };

// False when libarchive refused; what it said is in error when given.
bool write(const QString& archivePath, Format format, const QList<Entry>& entries,
           QString* error = nullptr);
// The same archive in memory (what a server sends); empty when refused.
QByteArray bytes(Format format, const QList<Entry>& entries, QString* error = nullptr);

// Shorthand for a file entry.
inline Entry file(const QString& path, const QByteArray& content) {
    return Entry{path, content, Kind::File};
}

} // namespace archivewriter
