// A zip made by another tool than the tests' own writer, read and unpacked
// as the install reads it, by the program as it is linked. libarchive is
// linked, not loaded at the first install: a system without it cannot start
// the program, and no install stops half-way for want of it.
#include "modinstall/archive_reader.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace modinstall;

namespace {

bool libarchiveIsLoaded() {
    QFile maps(u"/proc/self/maps"_s);
    EXPECT_TRUE(maps.open(QIODevice::ReadOnly));
    return maps.readAll().contains("/libarchive.so");
}

const QString kFixture = QStringLiteral(QUILLMERE_ARCHIVE_FIXTURE);

TEST(ArchiveLibraryTest, IsThereFromTheStartAndReadsAndUnpacks) {
    EXPECT_TRUE(libarchiveIsLoaded()) << "libarchive is not linked with the program";

    QString error;
    const std::shared_ptr<QIODevice> archive = openArchiveFile(kFixture, &error);
    ASSERT_TRUE(archive) << qPrintable(error);
    const ArchiveListing listing = listArchive(*archive);
    ASSERT_TRUE(listing.ok()) << qPrintable(listing.error);
    const QList<ArchiveEntry> expected = {
        {u"CinderLamp/_metadata"_s, EntryKind::File, 64},
        {u"CinderLamp/objects/cinderlamp.object"_s, EntryKind::File, 27},
    };
    EXPECT_EQ(listing.entries, expected);
    EXPECT_TRUE(listing.keptFiles.value(u"CinderLamp/_metadata"_s).contains("余烬灯"));

    QTemporaryDir target;
    const UnpackOutcome outcome =
        unpackArchive(*archive, listing.entries,
                      [&](const QString& entry) { return target.filePath(entry); }, {});
    ASSERT_TRUE(outcome.ok) << qPrintable(outcome.failure);
    QFile object(target.filePath(u"CinderLamp/objects/cinderlamp.object"_s));
    ASSERT_TRUE(object.open(QIODevice::ReadOnly));
    EXPECT_EQ(object.readAll(), QByteArray(R"({"objectName":"cinderlamp"})"));
}

TEST(ArchiveLibraryTest, ABrokenArchiveIsReportedNotCrashedOn) {
    QTemporaryDir folder;
    const QString broken = folder.filePath(u"broken.zip"_s);
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    QFile fixture(kFixture);
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    file.write(fixture.read(60)); // the first entry's header, cut off
    file.close();
    const ArchiveListing listing = listArchive(broken);
    EXPECT_FALSE(listing.ok());
    EXPECT_TRUE(listing.error.contains(u"已损坏"_s)) << qPrintable(listing.error);
}

} // namespace
