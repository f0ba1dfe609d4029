/*
 * Checks how a backup entry's manifest file is written and read back, and how an entry's kind is
 * judged from it. Every kind must survive a round trip with its parts, items and moment unchanged.
 * An entry with no manifest, or with one that cannot be read, falls back to Manual, or to
 * SingleFiles when the single-files note is present. Writing into a folder that does not exist
 * must fail without creating the folder.
 */
#include "game/backup_manifest.h"
#include "test_files.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTimeZone>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Every kind goes through the file and comes back the same, with its parts,
// items and moment.
TEST(BackupManifest, EveryKindIsReadBackAsWritten) {
    const QTemporaryDir entry;
    ASSERT_TRUE(entry.isValid());
    // The moment carries milliseconds and a named zone, so the manifest must keep milliseconds for
    // the comparison below to hold. QDateTime equality compares the instant, not the zone.
    const QDateTime moment(QDate(2026, 12, 14), QTime(0, 30, 5, 37), QTimeZone("Asia/Shanghai"));
    for (const game::BackupKind kind :
         {game::BackupKind::Manual, game::BackupKind::Automatic, game::BackupKind::BeforeRestore,
          game::BackupKind::BeforeInstall, game::BackupKind::SingleFiles,
          game::BackupKind::ProfileSaves}) {
        const game::BackupManifest written{
            kind, {u"player"_s, u"mods"_s}, {u"mods/灯笼"_s, u"mods/a b.pak"_s}, moment};
        // The same entry is written once per kind, so each write must replace the manifest left by
        // the kind before it.
        ASSERT_TRUE(game::writeBackupManifest(entry.path(), written));
        const auto read = game::readBackupManifest(entry.path());
        ASSERT_TRUE(read);
        EXPECT_EQ(read->kind, kind);
        EXPECT_EQ(read->parts, written.parts);
        EXPECT_EQ(read->items, written.items);
        EXPECT_EQ(read->time, moment);
        // The kind lookup from the folder must agree with the manifest that was just written.
        EXPECT_EQ(game::backupKindOf(entry.path()), kind);
    }
    // Only the manifest was written into the entry, as a hidden file.
    EXPECT_EQ(QDir(entry.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    // With hidden files included, the manifest is the only entry. Since the plain listing above is
    // empty, the manifest counts as hidden.
    EXPECT_EQ(QDir(entry.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{game::kBackupManifestName});
}

// Older and hand-made entries have no manifest; one that cannot be read
// counts as none: such an entry is the player's, never the program's to prune.
TEST(BackupManifest, WithoutAReadableManifestAnEntryIsManualOrSingleFiles) {
    struct Case {
        const char* name;
        QByteArray manifest; // empty: none
        bool singleFilesNote;
        game::BackupKind kind;
        // Only the last case reads a manifest successfully. A manifest with a kind and no parts is
        // therefore accepted, while one whose parts are not strings is rejected as a whole.
        bool readable = false;
    };
    const Case cases[] = {
        {"nothing", {}, false, game::BackupKind::Manual},
        {"single-files note", {}, true, game::BackupKind::SingleFiles},
        {"not JSON", "{\"kind\": \"automatic\"", false, game::BackupKind::Manual},
        {"unknown kind", R"({"kind": "nightly", "parts": ["player"]})", false,
         game::BackupKind::Manual},
        {"parts not strings", R"({"kind": "automatic", "parts": [1]})", false,
         game::BackupKind::Manual},
        {"broken manifest beside the note", "[]", true, game::BackupKind::SingleFiles},
        {"manifest over the note", R"({"kind": "before-restore"})", true,
         game::BackupKind::BeforeRestore, true},
    };
    for (const Case& c : cases) {
        const QTemporaryDir entry;
        ASSERT_TRUE(entry.isValid());
        // The "nothing" case and the note-only case get no manifest file at all, rather than an
        // empty one.
        if (!c.manifest.isEmpty()) {
            ASSERT_TRUE(testfiles::write(entry.filePath(game::kBackupManifestName), c.manifest));
        }
        if (c.singleFilesNote) {
            ASSERT_TRUE(testfiles::write(entry.filePath(game::kSingleFilesNote), "note"));
        }
        EXPECT_EQ(game::backupKindOf(entry.path()), c.kind) << c.name;
        EXPECT_EQ(game::readBackupManifest(entry.path()).has_value(), c.readable) << c.name;
    }
}

TEST(BackupManifest, AnEntryThatCannotTakeItIsToldSo) {
    const QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const game::BackupManifest manifest{
        game::BackupKind::Automatic, {u"player"_s}, {}, QDateTime::currentDateTime()};
    // The folder is not created on demand, so the write has nowhere to go.
    EXPECT_FALSE(game::writeBackupManifest(root.filePath(u"missing"_s), manifest));
    EXPECT_FALSE(QFileInfo::exists(root.filePath(u"missing"_s)));
}

} // namespace
