/*
 * Runs the whole install path on real archives: planInstall lists and judges an archive and plans
 * where each MOD goes, questionText words the question, stage unpacks into a staging folder, and
 * commit switches the MODs into mods or modsbak. The fixture builds a small Linux game
 * installation in a temporary folder and points XDG_DATA_HOME at a folder of the test's own, so
 * the trash is inspectable. install() chains plan, stage and commit the way the MOD manager does.
 * Faults are injected through files::native::setRenameFault, whose callback returns an errno for a
 * rename, or 0 to let it proceed. Journal records are checked so that every failed switch is
 * either undone or left for recovery.
 */
#include "archive_writer.h"
#include "fake_desktop_services.h"
#include "game/backup_manifest.h"
#include "game/game_installation.h"
#include "journal/journal.h"
#include "modinstall/mod_install.h"
#include "named_process.h"
#include "pak_writer.h"
#include "platform/files/file_operations.h"
#include "platform/files/paths.h"
#include "platform/files/rename_no_replace.h"
#include "platform/files/tree_operations.h"
#include "test_files.h"

#include <QDir>
#include <QJsonObject>
#include <QMap>
#include <QSettings>
#include <QTemporaryDir>
#include <QUrl>
#include <QtEndian>
#include <filesystem>
#include <gtest/gtest.h>
#include <random>

using namespace Qt::StringLiterals;
using namespace modinstall;
using archivewriter::Format;
using archivewriter::Kind;

namespace {

// Builds a MOD's metadata JSON. metadata("zh", "1.0") gives {"name": "zh", "friendlyName": "zh
// MOD", "version": "1.0"}. A third argument adds a requires array holding that one name.
QByteArray metadata(const char* name, const char* version, const char* requires_ = nullptr) {
    QByteArray text = "{\"name\": \"" + QByteArray(name) + "\", \"friendlyName\": \"" +
                      QByteArray(name) + " MOD\", \"version\": \"" + QByteArray(version) + "\"";
    if (requires_)
        text += ", \"requires\": [\"" + QByteArray(requires_) + "\"]";
    return text + "}";
}

// Each test gets fresh temporary folders for the game, the downloads, the trash and the journal,
// so no test sees another's files.
class ModInstall : public ::testing::Test {
protected:
    // The sbinit.config lists ../mods/ among the asset directories, which is what makes
    // game::Installation::read find root/mods as the MOD folder. modsbak is created beside it and
    // serves as the disabled list that the question and the commit also handle.
    void SetUp() override {
        ASSERT_TRUE(testfiles::write(root(u"linux/starbound"_s), "x"));
        ASSERT_TRUE(testfiles::write(
            root(u"linux/sbinit.config"_s),
            R"({"assetDirectories": ["../assets/", "../mods/"], "storageDirectory": "../storage/"})"));
        QDir().mkpath(root(u"mods"_s));
        QDir().mkpath(root(u"modsbak"_s));
        // The trash of the test's own.
        m_dataHome = qgetenv("XDG_DATA_HOME");
        // The previous value is kept so that TearDown can put it back after the test's trash is
        // gone.
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_data.path()));
    }
    void TearDown() override {
        // A fault left installed would make renames fail in later tests, so the fault is cleared
        // here as well as in the tests that set one.
        files::native::setRenameFault({});
        qputenv("XDG_DATA_HOME", m_dataHome);
    }
    QString root(const QString& relative = QString()) const {
        // An empty relative path means the game root itself.
        return relative.isEmpty() ? m_root.path() : m_root.filePath(relative);
    }
    game::Installation game() const {
        // Read on every call, so each plan sees the MOD folders as they are at that moment.
        return game::Installation::read(root(), game::Platform::Linux);
    }
    QString archive(Format format, const QList<archivewriter::Entry>& entries,
                    const QString& name = u"download"_s) {
        // A table of file extensions by format. The default name "download" therefore becomes
        // download.zip, which is the name quoted in the question text.
        static const QMap<Format, QString> suffix{
            {Format::Zip, u".zip"_s},       {Format::ZipCp936Names, u".zip"_s},
            {Format::SevenZip, u".7z"_s},   {Format::TarGz, u".tar.gz"_s},
            {Format::TarXz, u".tar.xz"_s},  {Format::Tar, u".tar"_s},
            {Format::ZipStored, u".zip"_s}, {Format::SevenZipStored, u".7z"_s}};
        const QString path = m_downloads.filePath(name + suffix[format]);
        QString error;
        // A write failure is reported but the path is still returned, so the test goes on and
        // fails on the missing archive.
        EXPECT_TRUE(archivewriter::write(path, format, entries, &error)) << error.toStdString();
        return path;
    }
    // Plans, stages (beside the MOD folder's real place) and commits as the
    // MOD manager does, every question answered yes.
    CommitOutcome install(const QString& archivePath,
                          const std::function<void()>& afterStaging = {}) {
        // 2^40 bytes (1 TiB) of free space, so no test refuses for lack of space unless it says
        // so.
        const InstallPlan plan = planInstall(archivePath, game(), qint64(1) << 40);
        EXPECT_TRUE(plan.ok()) << plan.refusal.toStdString();
        CommitOutcome failed;
        failed.ok = false;
        if (!plan.ok()) {
            failed.failure = plan.refusal;
            return failed;
        }
        // Only the staging copy of the plan gets the resolved MOD folder. Staging therefore lands
        // beside the folder's real place, even through a link, while commit receives the plan
        // unchanged.
        InstallPlan staging = plan;
        staging.modsFolder = files::resolvedFolder(plan.modsFolder);
        const StageOutcome staged = stage(staging, {});
        if (!staged.ok) {
            failed.failure = staged.failure;
            return failed;
        }
        // The hook runs after unpacking and before the switch. This is the window in which the
        // game-start test launches the game.
        if (afterStaging)
            afterStaging();
        CommitContext context;
        context.journal = &m_journal;
        context.gameRoot = root();
        context.keepEntry = keepEntry();
        // The check is made through m_services at commit time rather than at plan time, so a game
        // started after staging is still seen.
        context.gameRunning = [this] { return game::savesInUse(game(), m_services); };
        return commit(plan, staged.stagingFolder, context);
    }
    // The before-install entry that commit fills when the trash cannot take a replaced MOD. Its
    // Chinese name checks that such paths survive.
    QString keepEntry() const { return root(u"Backup/安装前_2026"_s); }
    // Includes hidden entries, so a leftover staging folder or set-aside copy at the game root
    // would show up. Results are sorted by name, for stable comparison.
    QStringList rootEntries() const {
        return QDir(root()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                      QDir::Name);
    }
    // What the trash holds, each with the folder it says it came from.
    QMap<QString, QString> trashed() const {
        QMap<QString, QString> origins;
        const QDir info(m_data.filePath(u"Trash/info"_s));
        // Each .trashinfo file is read as INI, and its Trash Info/Path value is percent-decoded.
        for (const QString& name : info.entryList({u"*.trashinfo"_s}, QDir::Files | QDir::Hidden)) {
            const QSettings entry(info.filePath(name), QSettings::IniFormat);
            const QString origin =
                QUrl::fromPercentEncoding(entry.value(u"Trash Info/Path"_s).toString().toUtf8());
            // chopped(10) drops ".trashinfo". The map's key is the trashed name and its value is
            // the folder the item came from.
            origins.insert(name.chopped(10), QFileInfo(origin).path());
        }
        return origins;
    }
    // A trash that cannot take anything: its folder would lie below a file.
    void withoutTrash() {
        // The trash root would have to be a folder below this file, so creating it fails and
        // commit must fall back to the keep entry.
        ASSERT_TRUE(testfiles::write(m_data.filePath(u"file"_s), "x"));
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_data.filePath(u"file/data"_s)));
    }

    QTemporaryDir m_root;
    QTemporaryDir m_downloads;
    QTemporaryDir m_data;
    QTemporaryDir m_journalFolder;
    // Declared after m_journalFolder, so the folder exists before the journal is built on its
    // path.
    journal::Journal m_journal{m_journalFolder.path()};
    // Answers whether the game runs. In the game-start test, its realProcesses flag makes it look
    // at actual processes.
    FakeDesktopServices m_services;
    QByteArray m_dataHome;
};

// A wrapper folder holding two metadata MODs and a .pak under extra. The readme and the cover are
// not part of any MOD. Three things are installed: Other, 中文MOD, and packed.pak, which goes to the
// top of mods.
const QList<archivewriter::Entry> kSeveralMods = {
    archivewriter::file(u"汉化合集/readme.txt"_s, "read me"),
    archivewriter::file(u"汉化合集/中文MOD/_metadata"_s, metadata("zh", "1.0")),
    archivewriter::file(u"汉化合集/中文MOD/items/剑.item"_s, "{}"),
    archivewriter::file(u"汉化合集/Other/.metadata"_s, metadata("other", "2")),
    archivewriter::file(
        u"汉化合集/extra/packed.pak"_s,
        pakwriter::archive({{u"/a.item"_s, "{}"}}, QJsonObject{{u"name"_s, u"p"_s}})),
    archivewriter::file(u"cover.png"_s, "png"),
};

// Runs the same install once for each format in the list below.
class EveryFormat : public ModInstall, public ::testing::WithParamInterface<Format> {};

// Each format the tests can write: the MODs land whole, with their Chinese
// names, and nothing around them does.
TEST_P(EveryFormat, InstallsEveryModAndNothingElse) {
    const CommitOutcome outcome = install(archive(GetParam(), kSeveralMods));
    ASSERT_TRUE(outcome.ok) << outcome.failure.toStdString();
    const QMap<QString, QByteArray> mods = testfiles::tree(root(u"mods"_s));
    // The tree lists folders as well as files, sorted. packed.pak sits directly in mods, and no
    // readme or cover appears.
    EXPECT_EQ(mods.keys(), (QStringList{u"Other"_s, u"Other/.metadata"_s, u"packed.pak"_s,
                                        u"中文MOD"_s, u"中文MOD/_metadata"_s, u"中文MOD/items"_s,
                                        u"中文MOD/items/剑.item"_s}));
    EXPECT_EQ(mods.value(u"中文MOD/_metadata"_s), metadata("zh", "1.0"));
    EXPECT_EQ(outcome.installed.size(), 3);
    // No staging folder stays beside the MOD folder.
    EXPECT_EQ(rootEntries(), (QStringList{u"linux"_s, u"mods"_s, u"modsbak"_s}));
}

// Tar and the two stored formats are written by other tests, not by this one.
INSTANTIATE_TEST_SUITE_P(Formats, EveryFormat,
                         ::testing::Values(Format::Zip, Format::ZipCp936Names, Format::SevenZip,
                                           Format::TarGz, Format::TarXz));

// The fixture really is what Chinese Windows writes: no UTF-8 flag, the name
// in code page 936 — and it is read back right.
TEST_F(ModInstall, ZipNamesInCodePage936AreDecoded) {
    // A local file header starts with PK\x03\x04. Bytes 6 and 7 hold the little-endian
    // general-purpose flags, and bit 0x0800 of them is the UTF-8 name flag.
    const QString path =
        archive(Format::ZipCp936Names, {archivewriter::file(u"中文MOD/_metadata"_s, "{}")});
    const QByteArray bytes = testfiles::read(path);
    ASSERT_TRUE(bytes.startsWith("PK\x03\x04"));
    const quint16 flags = quint8(bytes[6]) | quint8(bytes[7]) << 8;
    EXPECT_EQ(flags & 0x0800, 0) << "the UTF-8 flag must be off";
    EXPECT_TRUE(bytes.contains("\xd6\xd0\xce\xc4MOD/_metadata")) << "the name in code page 936";
    // listArchive must turn the name back into the same Unicode path that was written.
    const ArchiveListing listing = listArchive(path);
    ASSERT_TRUE(listing.ok()) << listing.error.toStdString();
    ASSERT_EQ(listing.entries.size(), 1);
    EXPECT_EQ(listing.entries.first().path, u"中文MOD/_metadata"_s);
}

TEST_F(ModInstall, QuestionNamesTitlesVersionsAndWhatIsReplaced) {
    // Other version 1 already in mods, and a folder named packed.pak in modsbak. The question must
    // report the version change 1 → 2 for Other, and the replacement in the disabled list for
    // packed.pak. The .pak's metadata carries only a name, so its line shows "p" with no version.
    testfiles::write(root(u"mods/Other/_metadata"_s), metadata("other", "1"));
    testfiles::write(root(u"modsbak/packed.pak/x"_s), "old folder of the pak's name");
    const InstallPlan plan =
        planInstall(archive(Format::Zip, kSeveralMods), game(), qint64(1) << 40);
    ASSERT_TRUE(plan.ok()) << plan.refusal.toStdString();
    EXPECT_EQ(questionText(plan).toStdString(),
              QString(u"将从「download.zip」安装以下MOD：\n"
                      u"· Other（other MOD，版本2）\n"
                      u"　将替换MOD文件夹中已有的同名MOD（1 → 2）\n"
                      u"· 中文MOD（zh MOD，版本1.0）\n"
                      u"· packed.pak（p）\n"
                      u"　将替换停用列表中的同名MOD\n"
                      u"被替换的MOD会移到回收站。\n\n"
                      u"是否安装？"_s)
                  .toStdString());
}

// The replaced copies leave only once the new ones are in, and the trash
// names the MOD folders they lay in as where they came from.
TEST_F(ModInstall, ReplacedCopiesGoToTheTrashOnlyAfterTheNewOnesAreIn) {
#ifdef Q_OS_WIN
    GTEST_SKIP() << "Wine has no recycle bin";
#endif
    // Replaced copies live in both folders: Other in mods, with a file the new version lacks, and
    // 中文MOD in modsbak at version 0.9.
    testfiles::write(root(u"mods/Other/_metadata"_s), metadata("other", "1"));
    testfiles::write(root(u"mods/Other/old-only.txt"_s), "old");
    testfiles::write(root(u"modsbak/中文MOD/_metadata"_s), metadata("zh", "0.9"));
    const CommitOutcome outcome = install(archive(Format::Zip, kSeveralMods));
    ASSERT_TRUE(outcome.ok) << outcome.failure.toStdString();
    const QString mods = files::resolvedFolder(root(u"mods"_s));
    const QString modsbak = files::resolvedFolder(root(u"modsbak"_s));
    // Each replaced MOD is trashed under a hidden ".name.quillmere-replaced" name. Its recorded
    // origin is the resolved folder it lay in, so the modsbak copy reports modsbak, not mods.
    EXPECT_EQ(trashed(), (QMap<QString, QString>{{u".Other.quillmere-replaced"_s, mods},
                                                 {u".中文MOD.quillmere-replaced"_s, modsbak}}));
    EXPECT_EQ(
        testfiles::read(m_data.filePath(u"Trash/files/.Other.quillmere-replaced/old-only.txt"_s)),
        "old");
    EXPECT_FALSE(QFileInfo::exists(root(u"mods/Other/old-only.txt"_s)));
    EXPECT_FALSE(QFileInfo::exists(root(u"modsbak/中文MOD"_s)));
    EXPECT_EQ(testfiles::read(root(u"mods/Other/.metadata"_s)), metadata("other", "2"));
    // Because the trash took everything, no keep entry is made and keptAt stays empty.
    EXPECT_TRUE(outcome.keptAt.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(keepEntry()));
    EXPECT_EQ(rootEntries(), (QStringList{u"linux"_s, u"mods"_s, u"modsbak"_s}));
    // A successful commit leaves no journal record for the next start to recover.
    EXPECT_TRUE(m_journal.unfinished().isEmpty());
}

TEST_F(ModInstall, WithoutATrashReplacedCopiesAreKeptInABeforeInstallEntry) {
    // With the trash unusable, both replaced copies of Other, from mods and from modsbak, go to
    // the keep entry.
    withoutTrash();
    testfiles::write(root(u"mods/Other/old-only.txt"_s), "old");
    testfiles::write(root(u"modsbak/Other/disabled.txt"_s), "disabled");
    const CommitOutcome outcome = install(archive(Format::Zip, kSeveralMods));
    ASSERT_TRUE(outcome.ok) << outcome.failure.toStdString();
    // keptAt reports paths with native separators, one for each copy moved, in the order mods and
    // then modsbak.
    EXPECT_EQ(outcome.keptAt,
              (QStringList{QDir::toNativeSeparators(keepEntry() + u"/mods/Other"_s),
                           QDir::toNativeSeparators(keepEntry() + u"/modsbak/Other"_s)}));
    EXPECT_EQ(testfiles::read(keepEntry() + u"/mods/Other/old-only.txt"_s), "old");
    EXPECT_EQ(testfiles::read(keepEntry() + u"/modsbak/Other/disabled.txt"_s), "disabled");
    // The entry says what it is and what goes back into mods.
    const auto manifest = game::readBackupManifest(keepEntry());
    ASSERT_TRUE(manifest);
    EXPECT_EQ(manifest->kind, game::BackupKind::BeforeInstall);
    // Only mods/Other is listed as an item to restore. The disabled copy is kept but not named
    // among the things that go back into mods.
    EXPECT_EQ(manifest->items, QStringList{u"mods/Other"_s});
    // The old disabled copy leaves modsbak as well, since the new Other was installed into mods.
    EXPECT_FALSE(QFileInfo::exists(root(u"modsbak/Other"_s)));
    // Nothing hidden stays beside the MODs.
    EXPECT_EQ(
        QDir(root(u"mods"_s)).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        (QStringList{u"Other"_s, u"packed.pak"_s, u"中文MOD"_s}));
    EXPECT_TRUE(m_journal.unfinished().isEmpty());
}

// A rename that fails at the last MOD: everything before it is undone, the
// staging and the hidden names beside the MODs removed.
TEST_F(ModInstall, AFailureHalfWayLeavesTheModFoldersAsBefore) {
    testfiles::write(root(u"mods/Other/old-only.txt"_s), "old");
    testfiles::write(root(u"mods/keep.pak"_s), "untouched");
    testfiles::write(root(u"modsbak/中文MOD/x"_s), "disabled");
    const auto before = testfiles::tree(root());
    // The callback fails only the rename whose target is named packed.pak, with ENOSPC, and lets
    // every other rename proceed. Other and 中文MOD are therefore switched in first and must then be
    // undone.
    files::native::setRenameFault(
        [](const std::filesystem::path&, const std::filesystem::path& to) {
            return to.filename() == "packed.pak" ? ENOSPC : 0;
        });
    const CommitOutcome outcome = install(archive(Format::Zip, kSeveralMods));
    EXPECT_FALSE(outcome.ok);
    // The MOD manager adds that the MOD folder is as before.
    EXPECT_EQ(outcome.failure, u"无法把「packed.pak」放入MOD文件夹（磁盘空间不足）"_s);
    EXPECT_TRUE(outcome.notPutBack.isEmpty());
    // The tree includes hidden names, so set-aside copies and staging leftovers would all make it
    // differ from before.
    EXPECT_EQ(testfiles::tree(root()), before);
    EXPECT_TRUE(trashed().isEmpty());
    EXPECT_TRUE(m_journal.unfinished().isEmpty());
}

// The undo itself fails for the replaced MOD set aside: it is kept where it
// lies, the player is told where, and the record stays for the next start.
TEST_F(ModInstall, AReplacedModThatCannotGoBackIsKeptAndNamed) {
    testfiles::write(root(u"mods/Other/old-only.txt"_s), "old");
    // Both the rename into packed.pak and the rename that would put the set-aside Other back fail
    // with EIO. The undo therefore stops with Other still under its hidden name.
    files::native::setRenameFault([](const std::filesystem::path& from,
                                     const std::filesystem::path& to) {
        const bool puttingBack =
            to.filename() == "Other" && from.filename().string().ends_with(".quillmere-replaced");
        return to.filename() == "packed.pak" || puttingBack ? EIO : 0;
    });
    const CommitOutcome outcome = install(archive(Format::Zip, kSeveralMods));
    EXPECT_FALSE(outcome.ok);
    const QString mods = files::resolvedFolder(root(u"mods"_s));
    const QString setAside = mods + u"/.Other.quillmere-replaced"_s;
    EXPECT_EQ(testfiles::read(setAside + u"/old-only.txt"_s), "old");
    // The message names where Other belongs, the reason text for EIO, and where it now lies.
    EXPECT_EQ(outcome.notPutBack,
              QStringList{u"「%1」无法放回原处（%2），它现在位于：%3"_s.arg(
                  mods + u"/Other"_s,
                  files::reasonText(std::error_code(EIO, std::generic_category())), setAside)});
    // Every other step was undone.
    EXPECT_EQ(QDir(root(u"mods"_s)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList());
    EXPECT_TRUE(trashed().isEmpty());
    // That one record is what the next start uses to finish the undo.
    EXPECT_EQ(m_journal.unfinished().size(), 1);

    // The next start puts it back once the disk allows.
    files::native::setRenameFault({});
    // With renames working again, recovery puts Other back, and it reports one record handled.
    EXPECT_EQ(m_journal.recover(root()).size(), 1);
    EXPECT_EQ(testfiles::read(root(u"mods/Other/old-only.txt"_s)), "old");
    EXPECT_TRUE(m_journal.unfinished().isEmpty());
    EXPECT_EQ(rootEntries(), (QStringList{u"linux"_s, u"mods"_s, u"modsbak"_s}));
}

// The staging on another volume than mods (a mount on mods): the MODs are
// copied beside their place, then switched in, and nothing hidden stays.
TEST_F(ModInstall, StagingOnAnotherVolumeIsCopiedIn) {
    testfiles::write(root(u"mods/Other/old-only.txt"_s), "old");
    int crossings = 0;
    // Every rename from a path containing ".quillmere-install-", the staging folder's name, fails
    // with EXDEV, as a move across volumes does. Commit must then copy each MOD in.
    files::native::setRenameFault(
        [&crossings](const std::filesystem::path& from, const std::filesystem::path&) {
            const bool fromStaging = from.string().find(".quillmere-install-") != std::string::npos;
            crossings += fromStaging;
            return fromStaging ? EXDEV : 0;
        });
    const CommitOutcome outcome = install(archive(Format::Zip, kSeveralMods));
    ASSERT_TRUE(outcome.ok) << outcome.failure.toStdString();
    // One cross-volume attempt for each of the three MODs.
    EXPECT_EQ(crossings, 3);
    EXPECT_EQ(testfiles::read(root(u"mods/中文MOD/_metadata"_s)), metadata("zh", "1.0"));
    EXPECT_EQ(testfiles::read(root(u"mods/Other/.metadata"_s)), metadata("other", "2"));
    EXPECT_EQ(
        QDir(root(u"mods"_s)).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        (QStringList{u"Other"_s, u"packed.pak"_s, u"中文MOD"_s}));
    // Where the system's trash refuses the replaced MOD (Wine's recycle bin
    // does), it is kept in a before-install entry of the backups instead.
    QStringList entries = rootEntries();
    // The Backup entry appears only if the trash refused the replaced Other, so it is removed
    // before the comparison either way.
    entries.removeAll(u"Backup"_s);
    EXPECT_EQ(entries, (QStringList{u"linux"_s, u"mods"_s, u"modsbak"_s}));
}

#ifndef Q_OS_WIN
// MODs kept on another disk, linked into the game: staged beside the link's
// target, switched in there, and the link stays a link.
TEST_F(ModInstall, AModsLinkToAnotherFolderInstalls) {
    // The real MOD folder lives in another temporary folder, behind a name with a space, and mods
    // becomes a symbolic link to it.
    QTemporaryDir elsewhere;
    const QString real = elsewhere.filePath(u"my mods"_s);
    testfiles::write(real + u"/Other/old-only.txt"_s, "old");
    ASSERT_TRUE(QDir(root(u"mods"_s)).removeRecursively());
    ASSERT_TRUE(QFile::link(real, root(u"mods"_s)));
    // Without a trash, the old Other has to land in the keep entry, under mods/Other.
    withoutTrash();
    const CommitOutcome outcome = install(archive(Format::Zip, kSeveralMods));
    ASSERT_TRUE(outcome.ok) << outcome.failure.toStdString();
    EXPECT_TRUE(QFileInfo(root(u"mods"_s)).isSymLink());
    EXPECT_EQ(testfiles::read(real + u"/中文MOD/_metadata"_s), metadata("zh", "1.0"));
    EXPECT_EQ(testfiles::read(keepEntry() + u"/mods/Other/old-only.txt"_s), "old");
    // Installed paths are reported through the link, under the game root, not under the link's
    // target.
    EXPECT_EQ(outcome.installed.first(), QDir::toNativeSeparators(root(u"mods/Other"_s)));
    // Only the MOD folder itself stays in the other location. No staging folder is left beside it.
    EXPECT_EQ(
        QDir(elsewhere.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList{u"my mods"_s});
    EXPECT_EQ(QDir(real).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{u"Other"_s, u"packed.pak"_s, u"中文MOD"_s}));
}
#endif

// The game started while the archive was unpacked (after the question): the
// switch is refused and the MOD folders stay as they were.
TEST_F(ModInstall, TheGameStartingBeforeTheSwitchRefusesIt) {
#ifdef Q_OS_WIN
    GTEST_SKIP() << "the game of this fixture is a Linux one";
#endif
    testfiles::write(root(u"mods/Other/old-only.txt"_s), "old");
    const auto before = testfiles::tree(root());
    // Real processes are looked at, so the process started below counts as the game running.
    m_services.realProcesses = true;
    QTemporaryDir processFolder;
    std::unique_ptr<NamedProcess> game;
    const CommitOutcome outcome = install(archive(Format::Zip, kSeveralMods), [&] {
        // Started with the first process name that the installation lists as using the saves.
        game = std::make_unique<NamedProcess>(processFolder,
                                              this->game().processesUsingSaves().first());
        ASSERT_GT(game->id(), 0);
    });
    EXPECT_FALSE(outcome.ok);
    // refusedWhileGameRuns lets the caller tell this refusal apart from a failed switch.
    EXPECT_TRUE(outcome.refusedWhileGameRuns);
    EXPECT_EQ(testfiles::tree(root()), before);
    EXPECT_TRUE(m_journal.unfinished().isEmpty());
}

// The listing is read before the archive is judged: metadata files that
// compress to almost nothing must not fill the memory.
TEST_F(ModInstall, TheListingKeepsABoundedAmountOfMetadata) {
    QList<archivewriter::Entry> entries;
    // Five metadata files of kMaxKeptFileBytes spaces each. Spaces compress to almost nothing in a
    // zip, so the archive is small while its contents are large.
    for (int i = 0; i < 5; ++i)
        entries << archivewriter::file(u"Mod%1/_metadata"_s.arg(i),
                                       QByteArray(kMaxKeptFileBytes, ' '));
    const ArchiveListing listing = listArchive(archive(Format::Zip, entries));
    // Frees the source bytes, so that only what the listing keeps stays in memory.
    entries.clear();
    ASSERT_TRUE(listing.ok()) << listing.error.toStdString();
    EXPECT_EQ(listing.entries.size(), 5);
    qint64 kept = 0;
    for (const QByteArray& content : listing.keptFiles)
        kept += content.size();
    // Four of the five contents are kept, and together they reach exactly kMaxKeptTotalBytes. The
    // fifth is still listed as an entry.
    EXPECT_EQ(kept, kMaxKeptTotalBytes);
    EXPECT_EQ(listing.keptFiles.size(), 4);
}

TEST_F(ModInstall, ABrokenArchiveLeavesNothing) {
    QList<archivewriter::Entry> entries = kSeveralMods;
    // A MOD of 200000 poorly compressible bytes makes the archive large enough that cutting it in
    // half removes real data, not just trailing padding.
    entries.append(archivewriter::file(u"汉化合集/Big/_metadata"_s, "{}"));
    QByteArray noise;
    for (int i = 0; i < 200000; ++i)
        noise.append(char((i * 7919) >> 3));
    entries.append(archivewriter::file(u"汉化合集/Big/noise.bin"_s, noise));
    const QString path = archive(Format::TarGz, entries);
    const InstallPlan plan = planInstall(path, game(), qint64(1) << 40);
    ASSERT_TRUE(plan.ok());
    // Cut after the plan was made, as a download that another program is
    // still writing or a disk error would.
    QFile cut(path);
    // The cut halves the file's size, after the plan was made and checked.
    ASSERT_TRUE(cut.resize(cut.size() / 2));
    const auto before = testfiles::tree(root());
    const StageOutcome staged = stage(plan, {});
    EXPECT_FALSE(staged.ok);
    EXPECT_FALSE(staged.failure.isEmpty());
    // The failed stage leaves nothing at the game root, so its staging folder was removed.
    EXPECT_EQ(testfiles::tree(root()), before);
}

// Bytes that do not compress (so even a deflated zip keeps them as they
// are), with a marker in the middle to find them by in the archive.
const QByteArray kMarker = "<damage me here>";

QByteArray noiseWithMarker(int size) {
    // A fixed seed, so every run writes the same bytes and finds the marker at the same place.
    std::mt19937 random(20140402);
    QByteArray bytes(size, Qt::Uninitialized);
    for (char& byte : bytes)
        byte = char(random());
    // The marker replaces an equal number of bytes at the middle, so the size stays as requested.
    return bytes.replace(size / 2, kMarker.size(), kMarker);
}

// One damage case: the format to write and which entry's bytes get the flipped byte.
struct DamagedCase {
    const char* what;
    Format format;
    QString damagedEntry; // the entry holding the marker
};

void PrintTo(const DamagedCase& c, std::ostream* out) {
    *out << c.what;
}

class Damaged : public ModInstall, public ::testing::WithParamInterface<DamagedCase> {};

// One flipped byte in the data: libarchive warns of a CRC error, and the
// install stops there, naming the file, before the working MOD is touched.
TEST_P(Damaged, IsRefusedNamingTheFileAndTheModStaysAsItWas) {
    // The working ModA is version 1. The archive brings a new ModA in which only the entry under
    // test carries the marker.
    const DamagedCase& c = GetParam();
    testfiles::write(root(u"mods/ModA/_metadata"_s), metadata("a", "1"));
    testfiles::write(root(u"mods/ModA/data.bin"_s), "the working copy");
    const auto before = testfiles::tree(root());
    const QString metadataPath = u"ModA/_metadata"_s;
    const QString dataPath = u"ModA/data.bin"_s;
    // When the metadata is the damaged entry, the marker is written into its JSON, so the damage
    // hits a file read while planning.
    const QByteArray newMetadata = c.damagedEntry == metadataPath
                                       ? "{\"name\": \"a\", \"note\": \"" + kMarker + "\"}"
                                       : metadata("a", "2");
    const QByteArray data = c.damagedEntry == dataPath ? noiseWithMarker(200000) : "data";
    const QString path = archive(c.format, {archivewriter::file(metadataPath, newMetadata),
                                            archivewriter::file(dataPath, data)});
    QByteArray bytes = testfiles::read(path);
    const qsizetype at = bytes.indexOf(kMarker);
    // The marker must appear as written. Otherwise the flip would fall in compressed data and test
    // something else.
    ASSERT_GE(at, 0) << "the data is not stored as it is";
    // XOR with 0x55 changes the marker's fourth byte, so the entry's CRC no longer matches.
    bytes[at + 3] = char(bytes[at + 3] ^ 0x55);
    ASSERT_TRUE(testfiles::write(path, bytes));

    const InstallPlan plan = planInstall(path, game(), qint64(1) << 40);
    QString failure = plan.refusal;
    // Damage in the metadata is already found by planInstall, which reads it for the question.
    // Damage in the data is only found by stage.
    if (plan.ok()) {
        const StageOutcome staged = stage(plan, {});
        EXPECT_FALSE(staged.ok);
        failure = staged.failure;
    }
    EXPECT_TRUE(failure.contains(u"「"_s + c.damagedEntry + u"」已损坏"_s))
        << failure.toStdString();
    // In either case, the working ModA and everything else at the game root stay unchanged.
    EXPECT_EQ(testfiles::tree(root()), before);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Damaged,
    ::testing::Values(DamagedCase{"zip stored", Format::ZipStored, u"ModA/data.bin"_s},
                      DamagedCase{"zip deflated", Format::Zip, u"ModA/data.bin"_s},
                      DamagedCase{"7z", Format::SevenZipStored, u"ModA/data.bin"_s},
                      DamagedCase{"zip, the metadata read for the question", Format::ZipStored,
                                  u"ModA/_metadata"_s}));

// A .pak that breaks off while the listing reads its index: the listing
// fails naming it and keeps none of it (found by fuzz_mod_archive).
TEST_F(ModInstall, ADamagedPakInTheListingIsNamedAndNotKept) {
    // Stored, so that the marker inside the .pak is found as written, and the flipped byte falls
    // in the data the listing reads.
    const QString path = archive(Format::SevenZipStored,
                                 {archivewriter::file(u"Foo/x.pak"_s, noiseWithMarker(50000))});
    QByteArray bytes = testfiles::read(path);
    const qsizetype at = bytes.indexOf(kMarker);
    ASSERT_GE(at, 0);
    bytes[at] = char(bytes[at] ^ 0x55);
    ASSERT_TRUE(testfiles::write(path, bytes));
    const ArchiveListing listing = listArchive(path);
    EXPECT_TRUE(listing.error.contains(u"「Foo/x.pak」已损坏"_s)) << listing.error.toStdString();
    // Neither the .pak's parts nor the archive's entries survive a failed listing.
    EXPECT_TRUE(listing.pakParts.isEmpty());
    EXPECT_TRUE(listing.entries.isEmpty());
}

class Swapped : public ModInstall, public ::testing::WithParamInterface<bool> {};

// The file is replaced while the question is open (a download finishing
// again, a network share): the unpack reads the archive that was checked, or
// stops; nothing lands outside the staging folder either way.
TEST_P(Swapped, BetweenPlanAndStageWritesNothingOutsideStaging) {
    const bool rewrittenInPlace = GetParam();
    const QString path = archive(Format::Zip, {archivewriter::file(u"ModA/_metadata"_s, "{}"),
                                               archivewriter::file(u"ModA/a.item"_s, "checked")});
    // An archive of the same name pattern whose extra entries climb out of the MOD. It is the one
    // swapped in after the check.
    const QString evil = archive(Format::Zip,
                                 {archivewriter::file(u"ModA/_metadata"_s, "{}"),
                                  archivewriter::file(u"ModA/../../x"_s, "evil"),
                                  archivewriter::file(u"ModA/../../../../x"_s, "evil"),
                                  archivewriter::file(u"ModA\\..\\..\\..\\..\\y"_s, "evil")},
                                 u"evil"_s);
    const auto before = testfiles::tree(root());
    const InstallPlan plan = planInstall(path, game(), qint64(1) << 40);
    ASSERT_TRUE(plan.ok()) << plan.refusal.toStdString();
    if (rewrittenInPlace) {
        // Overwrites the checked file's bytes in place.
        ASSERT_TRUE(testfiles::write(path, testfiles::read(evil)));
    } else {
        // Windows refuses to replace a file that is open: nothing is swapped there.
        std::error_code ignored;
        // A rename replaces the directory entry, while stage reads through the plan's own handle
        // on the archive. The error is ignored because the rename may be refused.
        std::filesystem::rename(files::toFsPath(evil), files::toFsPath(path), ignored);
    }
    const StageOutcome staged = stage(plan, {});
    QMap<QString, QByteArray> outside = testfiles::tree(root());
    const QString staging = QDir(root()).relativeFilePath(staged.stagingFolder);
    // The staging folder and everything below it are removed from the comparison. When stage gave
    // no staging folder, nothing is removed.
    outside.removeIf([&](const auto& entry) {
        return !staged.stagingFolder.isEmpty() &&
               (entry.key() == staging || entry.key().startsWith(staging + u'/'));
    });
    EXPECT_EQ(outside, before);
    if (rewrittenInPlace) {
        EXPECT_FALSE(staged.ok);
        // An archive rewritten in place is noticed as changed since the check, and the stage
        // stops.
        EXPECT_TRUE(staged.failure.contains(u"压缩包在安装前的检查之后被改动过"_s))
            << staged.failure.toStdString();
        return;
    }
    ASSERT_TRUE(staged.ok) << staged.failure.toStdString();
    // The escaping entries end in x or y. None of them may appear in staging, since the archive
    // that was checked is unpacked.
    for (const QString& name : testfiles::tree(staged.stagingFolder).keys())
        EXPECT_FALSE(name.endsWith(u"x"_s) || name.endsWith(u"y"_s)) << name.toStdString();
    // Commits as install() does, but without a gameRunning check.
    CommitContext context;
    context.journal = &m_journal;
    context.gameRoot = root();
    context.keepEntry = keepEntry();
    ASSERT_TRUE(commit(plan, staged.stagingFolder, context).ok);
    EXPECT_EQ(testfiles::read(root(u"mods/ModA/a.item"_s)), "checked");
}

INSTANTIATE_TEST_SUITE_P(Ways, Swapped, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             // Names the two instances after the way the archive was swapped.
                             return info.param ? "RewrittenInPlace" : "ReplacedByARename";
                         });

// Sets the uncompressed size a zip declares for its entries of realSize to
// declared, in the local header, the data descriptor and the central
// directory alike: what a crafted archive does to slip past the size checks.
QByteArray declaringSize(QByteArray zip, quint32 realSize, quint32 declared) {
    // Overwrites a 4-byte little-endian field only if it lies inside the buffer and holds
    // realSize. Other entries and other fields are left alone.
    const auto patch = [&](qsizetype at) {
        if (at + 4 <= zip.size() && qFromLittleEndian<quint32>(zip.constData() + at) == realSize)
            qToLittleEndian(declared, zip.data() + at);
    };
    // Every "PK" is tried as a signature. A match on the data bytes themselves only gets patched
    // if the next four bytes form a known signature.
    for (qsizetype at = 0; (at = zip.indexOf("PK", at)) >= 0; ++at) {
        const QByteArray signature = zip.mid(at, 4);
        // The uncompressed size lies at offset 22 of a local header, at 12 of a data descriptor
        // with its signature, and at 24 of a central directory entry.
        if (signature == QByteArray("PK\x03\x04", 4))
            patch(at + 22);
        else if (signature == QByteArray("PK\x07\x08", 4))
            patch(at + 12);
        else if (signature == QByteArray("PK\x01\x02", 4))
            patch(at + 24);
    }
    return zip;
}

// A megabyte of zeros declared as a thousand bytes: the unpack writes the
// thousand and stops.
TEST_F(ModInstall, AnEntryLargerThanDeclaredIsCutOffAtItsDeclaredSize) {
    // 1 << 20 = 1048576 zero bytes, declared as 1000.
    constexpr quint32 kReal = 1 << 20;
    constexpr quint32 kDeclared = 1000;
    const QString path =
        archive(Format::Zip, {archivewriter::file(u"ModA/_metadata"_s, "{}"),
                              archivewriter::file(u"ModA/big.bin"_s, QByteArray(kReal, '\0'))});
    ASSERT_TRUE(testfiles::write(path, declaringSize(testfiles::read(path), kReal, kDeclared)));
    const InstallPlan plan = planInstall(path, game(), qint64(1) << 40);
    ASSERT_TRUE(plan.ok()) << plan.refusal.toStdString();
    // The plan trusts the declared sizes: 2 bytes of "{}" metadata plus 1000.
    EXPECT_EQ(plan.unpackedBytes, 2 + kDeclared);

    QTemporaryDir target;
    qint64 mostWritten = 0;
    UnpackControl control;
    control.progress = [&](qint64 bytes) { mostWritten = std::max(mostWritten, bytes); };
    // The third argument maps each entry's archive path to the file to write, here inside a fresh
    // temporary folder.
    const UnpackOutcome unpacked = unpackArchive(
        *plan.archive, plan.entries, [&](const QString& entry) { return target.filePath(entry); },
        control);
    EXPECT_FALSE(unpacked.ok);
    EXPECT_EQ(unpacked.failedEntry, u"ModA/big.bin"_s);
    // The failure says that the entry holds more than its declared 1000 bytes.
    EXPECT_TRUE(unpacked.failure.contains(u"声明的1000字节更多"_s))
        << unpacked.failure.toStdString();
    // The partly written file stops at exactly the declared size, and the progress never reported
    // more than 2 + 1000 bytes.
    EXPECT_EQ(QFileInfo(target.filePath(u"ModA/big.bin"_s)).size(), kDeclared);
    EXPECT_EQ(mostWritten, 2 + kDeclared);

    const auto before = testfiles::tree(root());
    // stage meets the same cut-off and removes its staging folder, leaving the game root as
    // before.
    EXPECT_FALSE(stage(plan, {}).ok);
    EXPECT_EQ(testfiles::tree(root()), before);
}

TEST_F(ModInstall, CancelLeavesNothing) {
    const InstallPlan plan =
        planInstall(archive(Format::Zip, kSeveralMods), game(), qint64(1) << 40);
    std::atomic_bool cancel = false;
    UnpackControl control;
    control.cancel = &cancel;
    // The first progress report sets the flag, so the cancel lands in the middle of the unpack.
    control.progress = [&](qint64) { cancel = true; };
    const auto before = testfiles::tree(root());
    const StageOutcome staged = stage(plan, control);
    EXPECT_FALSE(staged.ok);
    // cancelled separates a cancel from a failure.
    EXPECT_TRUE(staged.cancelled);
    EXPECT_EQ(testfiles::tree(root()), before);
}

struct RefusedCase {
    const char* what;
    Format format;
    QList<archivewriter::Entry> entries;
    const char* inMessage;
};

void PrintTo(const RefusedCase& c, std::ostream* out) {
    *out << c.what;
}

class Refused : public ModInstall, public ::testing::WithParamInterface<RefusedCase> {};

// Each refusal comes from planInstall itself, before any staging. The message must contain the
// case's fragment, decoded from UTF-8.
TEST_P(Refused, BeforeAnythingIsWritten) {
    const RefusedCase& c = GetParam();
    const auto before = testfiles::tree(root());
    const InstallPlan plan = planInstall(archive(c.format, c.entries), game(), qint64(1) << 40);
    EXPECT_FALSE(plan.ok());
    EXPECT_TRUE(plan.refusal.contains(QString::fromUtf8(c.inMessage)))
        << plan.refusal.toStdString();
    EXPECT_EQ(testfiles::tree(root()), before);
    // A refused plan must not keep the archive open.
    EXPECT_FALSE(plan.archive) << "a refused archive is still held open";
}

// A valid MOD in every case, so that the refusal comes from the unsafe entry rather than from
// finding no MOD.
const archivewriter::Entry kMeta = archivewriter::file(u"Foo/_metadata"_s, "{}");

// Links, devices and absolute paths are written as tar. The bomb is 8 << 20 = 8388608 zero bytes
// in tar.xz. Two MODs named Foo, which detection only reports as a clash, are refused here.
INSTANTIATE_TEST_SUITE_P(
    Cases, Refused,
    ::testing::Values(
        RefusedCase{"nothing found",
                    Format::Zip,
                    {archivewriter::file(u"readme.txt"_s, "x")},
                    "没有找到MOD。已查找：含有_metadata"},
        RefusedCase{"absolute path",
                    Format::Tar,
                    {kMeta, archivewriter::file(u"/tmp/evil"_s, "x")},
                    "「/tmp/evil」是绝对路径"},
        RefusedCase{"parent step",
                    Format::Zip,
                    {kMeta, archivewriter::file(u"Foo/../../evil"_s, "x")},
                    "「Foo/../../evil」含有“..”"},
        RefusedCase{"backslash parent step",
                    Format::Zip,
                    {kMeta, archivewriter::file(u"Foo\\..\\..\\evil.dll"_s, "x")},
                    "含有“..”"},
        RefusedCase{"drive letter",
                    Format::Zip,
                    {kMeta, archivewriter::file(u"C:evil"_s, "x")},
                    "「C:evil」含有盘符"},
        RefusedCase{"symbolic link",
                    Format::Tar,
                    {kMeta, {u"Foo/link"_s, "/etc/passwd", Kind::SymbolicLink}},
                    "「Foo/link」是符号链接"},
        RefusedCase{"hard link",
                    Format::Tar,
                    {kMeta, {u"Foo/hard"_s, "Foo/_metadata", Kind::HardLink}},
                    "「Foo/hard」是硬链接"},
        RefusedCase{
            "device", Format::Tar, {kMeta, {u"Foo/tty"_s, {}, Kind::Device}}, "「Foo/tty」是设备"},
        RefusedCase{"compression bomb",
                    Format::TarXz,
                    {kMeta, archivewriter::file(u"Foo/zeros"_s, QByteArray(8 << 20, '\0'))},
                    "压缩炸弹"},
        RefusedCase{"two MODs of one name",
                    Format::Zip,
                    {archivewriter::file(u"A/Foo/_metadata"_s, "{}"),
                     archivewriter::file(u"B/Foo/_metadata"_s, "{}")},
                    "有两个MOD都叫「Foo」"}));

TEST_F(ModInstall, NoSpaceIsRefused) {
    // Only 10 bytes free, so the space check fails.
    const InstallPlan plan = planInstall(archive(Format::Zip, kSeveralMods), game(), 10);
    EXPECT_TRUE(plan.refusal.contains(u"磁盘空间不足"_s)) << plan.refusal.toStdString();
}

// A bare .pak download is installed under its own file name, with identical bytes, and the
// download itself stays in place.
TEST_F(ModInstall, APakFileIsInstalledAsItIs) {
    const QByteArray pak = pakwriter::archive(
        {{u"/a.item"_s, "{}"}}, QJsonObject{{u"name"_s, u"p"_s}, {u"version"_s, u"3"_s}});
    const QString path = m_downloads.filePath(u"mine.pak"_s);
    testfiles::write(path, pak);
    const InstallPlan plan = planInstall(path, game(), qint64(1) << 40);
    ASSERT_TRUE(plan.ok());
    EXPECT_TRUE(questionText(plan).contains(u"· mine.pak（p，版本3）"_s));
    ASSERT_TRUE(install(path).ok);
    EXPECT_EQ(testfiles::read(root(u"mods/mine.pak"_s)), pak);
    EXPECT_EQ(testfiles::read(path), pak) << "the download stays";
}

// The picker offers "X.PAK" as it offers "x.pak": it is installed the same way.
TEST_F(ModInstall, AnUpperCasePakIsInstalledAsAPackedMod) {
    const QByteArray pak = pakwriter::archive(
        {{u"/a.item"_s, "{}"}}, QJsonObject{{u"name"_s, u"p"_s}, {u"version"_s, u"3"_s}});
    // The upper-case name has to pass isInstallableName, and planInstall has to treat it as a
    // packed MOD.
    const QString path = m_downloads.filePath(u"X.PAK"_s);
    testfiles::write(path, pak);
    ASSERT_TRUE(isInstallableName(u"X.PAK"_s, game::Layout::Today));
    const InstallPlan plan = planInstall(path, game(), qint64(1) << 40);
    ASSERT_TRUE(plan.ok()) << plan.refusal.toStdString();
    // packedModItself marks a plan whose archive is the MOD file itself, not a container to
    // unpack.
    EXPECT_TRUE(plan.packedModItself);
    EXPECT_TRUE(questionText(plan).contains(u"· X.PAK（p，版本3）"_s));
    ASSERT_TRUE(install(path).ok);
    EXPECT_EQ(testfiles::read(root(u"mods/X.PAK"_s)), pak);
}

// A MOD named after its archive takes a name no entry of it carries: the
// same rule holds for it.
TEST_F(ModInstall, AModNamedAfterItsArchiveFollowsTheNameRule) {
    // Each archive holds only objects/lamp.object at the top, so the MOD takes the archive's name.
    // The name is then checked against the same reserved-name rule as the entries. The rule is
    // checked for device names with an extension and in any case, a trailing dot, and "..".
    for (const QString& name : {u"nul"_s, u"Com3"_s, u"Lpt1.readme"_s, u"Foo."_s, u".."_s}) {
#ifdef Q_OS_WIN
        // Windows makes no file of a device's name: no such archive reaches
        // the program there.
        if (name != u"Foo."_s && name != u".."_s)
            continue;
#endif
        const auto before = testfiles::tree(root());
        const InstallPlan plan = planInstall(
            archive(Format::Zip, {archivewriter::file(u"objects/lamp.object"_s, "{}")}, name),
            game(), qint64(1) << 40);
        // The refusal quotes the name and states that Windows reserves it, and planning writes
        // nothing at the game root.
        EXPECT_TRUE(plan.refusal.contains(u"中的MOD名「%1」是Windows保留的名称"_s.arg(name)))
            << name.toStdString() << ": " << plan.refusal.toStdString();
        EXPECT_EQ(testfiles::tree(root()), before);
    }
}

TEST_F(ModInstall, MissingRequirementsOfTheNewModsAreNamed) {
    // The new MOD requires "absent", which no installed MOD provides.
    const CommitOutcome outcome = install(
        archive(Format::Zip,
                {archivewriter::file(u"Needy/_metadata"_s, metadata("needy", "1", "absent"))}));
    ASSERT_TRUE(outcome.ok);
    // One line for each missing requirement, naming the MOD and what it needs.
    EXPECT_EQ(missingRequirementLines(game(), outcome.installed),
              QStringList{u"「Needy」需要的MOD“absent”尚未安装，游戏将拒绝启动，请一并安装。"_s});
}

TEST(InstallableNames, FollowTheLayout) {
    // Under Today, .pak is installable in any case and archive extensions match in any case, while
    // .modpak and other files are refused. Beta2014 accepts .modpak.
    EXPECT_TRUE(isInstallableName(u"a.TAR.GZ"_s, game::Layout::Today));
    EXPECT_TRUE(isInstallableName(u"a.pak"_s, game::Layout::Today));
    EXPECT_TRUE(isInstallableName(u"A.PAK"_s, game::Layout::Today));
    EXPECT_FALSE(isInstallableName(u"a.modpak"_s, game::Layout::Today));
    EXPECT_TRUE(isInstallableName(u"a.modpak"_s, game::Layout::Beta2014));
    EXPECT_FALSE(isInstallableName(u"a.exe"_s, game::Layout::Today));
}

} // namespace
