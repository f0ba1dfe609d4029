// libarchive comes in at the first archive read, not with the program: this
// executable links what the program links and nothing that brings libarchive.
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

TEST(ArchiveLibraryTest, IsLoadedAtTheFirstReadAndThenReadsAndUnpacks) {
    ASSERT_FALSE(libarchiveIsLoaded()) << "libarchive came in with the program";

    const ArchiveListing listing = listArchive(kFixture);
    ASSERT_TRUE(listing.ok()) << qPrintable(listing.error);
    EXPECT_TRUE(libarchiveIsLoaded());
    const QList<ArchiveEntry> expected = {
        {u"CinderLamp/_metadata"_s, EntryKind::File, 64},
        {u"CinderLamp/objects/cinderlamp.object"_s, EntryKind::File, 27},
    };
    EXPECT_EQ(listing.entries, expected);
    EXPECT_TRUE(listing.keptFiles.value(u"CinderLamp/_metadata"_s).contains("余烬灯"));

    QTemporaryDir target;
    const UnpackOutcome outcome =
        unpackArchive(kFixture, [&](const QString& entry) { return target.filePath(entry); }, {});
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
    const UnpackOutcome outcome =
        unpackArchive(broken, [&](const QString& entry) { return folder.filePath(entry); }, {});
    EXPECT_FALSE(outcome.ok);
    EXPECT_TRUE(outcome.failure.startsWith(u"压缩包已损坏或无法读取"_s))
        << qPrintable(outcome.failure);
}

} // namespace
