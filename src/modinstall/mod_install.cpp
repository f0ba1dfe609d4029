/*
 * Installs the MODs of one archive or packed MOD in three calls that must come in order.
 * planInstall opens the file, lists and checks it, detects its MODs, reads their metadata and
 * notes which installed MODs they replace, keeping the open device in the plan. stage unpacks or
 * copies from that device into a temporary folder beside the MOD folder. commit takes stage's
 * staging folder and records every rename in a journal record, brings each MOD under a hidden name
 * beside its target, lets the journal switch old for new, then lets it trash or keep the replaced
 * copies. questionText and missingRequirementLines turn a plan or the installed paths into text
 * for the player.
 */
#include "modinstall/mod_install.h"

#include "game/backup_manifest.h"
#include "game/launch_check.h"
#include "game/mod_metadata.h"
#include "modinstall/archive_safety.h"
#include "platform/files/file_operations.h"
#include "platform/files/name_rules.h"
#include "platform/files/paths.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QIODevice>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cerrno>
#include <filesystem>

using namespace Qt::StringLiterals;

namespace modinstall {

namespace {

// isInstallableName matches these as suffixes once the leading '*' is dropped, so "*.tar.gz"
// matches any name ending in ".tar.gz", in any case.
const QStringList kArchivePatterns = {u"*.zip"_s, u"*.7z"_s,     u"*.rar"_s,
                                      u"*.tar"_s, u"*.tar.gz"_s, u"*.tar.xz"_s};
// Texts for the player. In refusals, %1 is the archive's file name; every refusal ends by saying
// nothing was installed.
const QString kNothingFoundToday =
    u"「%1」中没有找到MOD。已查找：含有_metadata或.metadata文件的文件夹、.pak文件，"
    u"以及含有游戏资源文件夹（items、objects、species、interface等）或.patch文件的文件夹。"
    u"没有安装任何文件。"_s;
const QString kNothingFound2014 =
    u"「%1」中没有找到MOD。已查找：含有.modinfo文件的文件夹和.modpak文件。没有安装任何文件。"_s;
const QString kCannotRead = u"无法读取「%1」：%2。没有安装任何文件。"_s;
const QString kNameClash =
    u"「%1」中有两个MOD都叫「%2」，无法同时装入MOD文件夹。没有安装任何文件。"_s;
const QString kQuestionHeading = u"将从「%1」安装以下MOD："_s;
const QString kQuestionLine = u"· %1"_s;
const QString kTitlePart = u"（%1）"_s;
const QString kVersionPart = u"版本%1"_s;
const QString kReplacesEnabled = u"　将替换MOD文件夹中已有的同名MOD"_s;
const QString kReplacesDisabled = u"　将替换停用列表中的同名MOD"_s;
const QString kVersionChange = u"（%1 → %2）"_s;
const QString kUnknownVersion = u"版本未知"_s;
const QString kReplacedToTrash = u"被替换的MOD会移到回收站。"_s;
const QString kInstallQuestion = u"是否安装？"_s;
const QString kStagingFailed = u"无法在MOD文件夹旁建立临时文件夹（%1）"_s;
const QString kCopyFailed = u"无法复制「%1」（%2）"_s;
const QString kChangedSincePlan = u"文件在安装前的检查之后被改动过"_s;
const QString kNotPlanned = u"压缩包没有打开"_s;
const QString kUnportableName =
    u"「%1」中的MOD名「%2」是Windows保留的名称（如CON、NUL、COM1、LPT1，也包括带扩展名的"
    u"nul.txt）或以点、空格结尾，无法照原样放入MOD文件夹。没有安装任何文件。"_s;
const QString kCommitFailed = u"无法把「%1」放入MOD文件夹（%2）"_s;
const QString kFolderFailed = u"无法建立文件夹「%1」（%2）"_s;
const QString kNotRecorded = u"无法记录安装步骤（%1：%2）"_s;
const QString kKeepEntryFailed = u"无法建立备份「%1」（%2）"_s;
const QString kInstallTitle = u"安装「%1」"_s;
const QString kRolledForward =
    u"上次%1在完成前被中断，已把它完成；被替换的MOD在回收站，或在备份「安装前_…」中。"_s;
const QString kMissingAfterInstall = u"「%1」需要的MOD“%2”尚未安装，游戏将拒绝启动，请一并安装。"_s;

// The bytes the .pak index reader asks for, and zeros between them.
class PakPartsDevice : public QIODevice {
public:
    // The device opens itself read-only so readPak can read at once. It keeps only a reference to
    // the parts, so they must outlive it, as the listing does in metadataOf.
    explicit PakPartsDevice(const ArchiveListing::PakParts& parts)
        : m_parts(parts) {
        open(QIODevice::ReadOnly);
    }
    bool isSequential() const override { return false; }
    qint64 size() const override { return m_parts.size; }

protected:
    // Gives bytes from pos() up to size(), taking each from the head or tail when it covers the
    // offset and zero otherwise. Example: size 100, 10-byte head, tail at offset 90: a read at 50
    // gives zeros, one at 95 gives tail[5], one at 100 gives 0.
    qint64 readData(char* data, qint64 maxSize) override {
        const qint64 start = pos();
        const qint64 count = std::max<qint64>(0, std::min(maxSize, m_parts.size - start));
        for (qint64 i = 0; i < count; ++i)
            data[i] = byteAt(start + i);
        return count;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    // The head is tried first, so where head and tail overlap the head's byte wins.
    char byteAt(qint64 at) const {
        if (at < m_parts.head.size())
            return m_parts.head[at];
        const qint64 inTail = at - m_parts.tailOffset;
        if (inTail >= 0 && inTail < m_parts.tail.size())
            return m_parts.tail[inTail];
        return 0;
    }
    const ArchiveListing::PakParts& m_parts;
};

// A file MOD is read from the .pak head and tail the listing kept; nothing when no tail was kept.
// A folder MOD is read from the text of its metadata entry that the listing kept. A packed file's
// listing is built empty by planHoldingTheArchive, so a 2014 .modpak gets no metadata here.
std::optional<game::ModMetadata> metadataOf(const ArchiveListing& listing, const FoundMod& mod,
                                            game::Layout layout) {
    if (mod.isFile) {
        const auto parts = listing.pakParts.constFind(mod.archivePath);
        if (parts == listing.pakParts.cend() || parts->tail.isEmpty())
            return std::nullopt;
        PakPartsDevice device(*parts);
        const game::PakArchive pak = game::readPak(device, game::PakPart::MetadataOnly);
        if (!pak.ok())
            return std::nullopt;
        return game::modMetadataOf(pak.metadata);
    }
    const auto text = listing.keptFiles.constFind(mod.metadataEntry);
    if (mod.metadataEntry.isEmpty() || text == listing.keptFiles.cend())
        return std::nullopt;
    if (layout == game::Layout::Today)
        return game::parseModMetadata(*text);
    // The 2014 .modinfo: plain JSON with the MOD's own version in modversion.
    const QJsonObject object = QJsonDocument::fromJson(*text).object();
    // Text that is no JSON object gives an empty object, so name and version become empty strings
    // rather than no metadata.
    game::ModMetadata metadata;
    metadata.name = object.value(u"name"_s).toString();
    metadata.version = object.value(u"modversion"_s).toString();
    return metadata;
}

// The friendly name wins over the plain name; simplified() trims the ends and folds inner
// whitespace runs into one space. Empty when neither is set.
QString titleOf(const game::ModMetadata& metadata) {
    if (!metadata.friendlyName.isEmpty())
        return metadata.friendlyName.simplified();
    return metadata.name.value_or(QString()).simplified();
}

// Only today's layout reads the installed MOD's metadata, so a 2014 replacement shows its old
// version as unknown in the question.
QString oldVersionOf(const QString& path, game::Layout layout) {
    if (layout != game::Layout::Today)
        return QString();
    const game::ModMetadataRead read = game::readModMetadata(path);
    return read.readable() ? read.metadata.version.simplified() : QString();
}

// The folder is made first so that QStorageInfo measures a path that exists. When the volume
// cannot be read the largest value is given, and no space check refuses.
qint64 freeSpaceAt(const QString& folder) {
    QDir().mkpath(folder);
    const QStorageInfo storage(folder);
    return storage.isValid() ? storage.bytesAvailable() : std::numeric_limits<qint64>::max();
}

// Where a plan's MODs are staged: "<staging>/new/<index>/<name>".
QString stagedPath(const QString& staging, qsizetype index, const QString& name) {
    // Example: staging "/g/.s", index 1, name "Foo" gives "/g/.s/new/1/Foo". The index keeps each
    // MOD of a plan in a folder of its own.
    return staging + u"/new/"_s + QString::number(index) + u'/' + name;
}

// Copies a packed MOD from the file the plan holds open: exactly the bytes
// it measured, no more. An error in the player's words, or empty.
QString copyPlanned(QIODevice& source, qint64 size, const QString& target,
                    const UnpackControl& control, bool& cancelled) {
    // The source is read from offset 0 again, since planning may have read from it. NewOnly fails
    // when the target exists. A read that would pass size means the file grew; ending short of
    // size means it shrank. A cancel returns empty with cancelled set and leaves the partial file
    // for stage to discard.
    QFile file(target);
    if (!source.seek(0))
        return source.errorString();
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return file.errorString();
    QByteArray block(1 << 16, Qt::Uninitialized);
    qint64 copied = 0;
    for (;;) {
        const qint64 got = source.read(block.data(), block.size());
        if (got < 0)
            return source.errorString();
        if (got == 0)
            break;
        if (got > size - copied)
            return kChangedSincePlan;
        if (file.write(block.constData(), got) != got)
            return file.errorString();
        copied += got;
        if (control.progress)
            control.progress(copied);
        if (control.cancel && control.cancel->load()) {
            cancelled = true;
            return QString();
        }
    }
    if (copied != size)
        return kChangedSincePlan;
    return file.flush() ? QString() : file.errorString();
}

QString nativeOf(const QString& path) {
    return QDir::toNativeSeparators(path);
}

} // namespace

// .modpak is offered only for the 2014 layout, whose game loads it.
QStringList installablePatterns(game::Layout layout) {
    QStringList patterns = kArchivePatterns;
    patterns << u"*.pak"_s;
    if (layout == game::Layout::Beta2014)
        patterns << u"*.modpak"_s;
    return patterns;
}

// Example: "Mod.TAR.GZ" matches "*.tar.gz" through ".tar.gz"; "mod.gz" matches nothing.
bool isInstallableName(const QString& fileName, game::Layout layout) {
    for (const QString& pattern : installablePatterns(layout))
        if (fileName.endsWith(pattern.mid(1), Qt::CaseInsensitive))
            return true;
    return false;
}

namespace {

// Each refusal returns at once with refusal set and the archive possibly still open; planInstall
// closes it for any plan that is not ok.
InstallPlan planHoldingTheArchive(const QString& archivePath, const game::Installation& game,
                                  qint64 freeBytes) {
    InstallPlan plan;
    plan.archivePath = archivePath;
    plan.modsFolder = game.modsFolder();
    plan.disabledModsFolder = game.disabledModsFolder();
    const QString fileName = QFileInfo(archivePath).fileName();
    const game::Layout layout = game.layout();
    // A negative value measures the volume of the folder that holds the MOD folder, where stage
    // puts its staging.
    if (freeBytes < 0)
        freeBytes = freeSpaceAt(QFileInfo(plan.modsFolder).absolutePath());

    QString openError;
    plan.archive = openArchiveFile(archivePath, &openError);
    if (!plan.archive) {
        plan.refusal = kCannotRead.arg(fileName, openError);
        return plan;
    }
    ArchiveListing listing;
    Detection detection;
    // .modpak counts as packed only in the 2014 layout; otherwise it goes to listArchive like any
    // archive.
    const bool packed =
        fileName.endsWith(u".pak"_s, Qt::CaseInsensitive) ||
        (layout == game::Layout::Beta2014 && fileName.endsWith(u".modpak"_s, Qt::CaseInsensitive));
    // The listing is made by hand: one file entry the size of the whole file, and one file MOD
    // whose name and path are the file's name, with no metadata entry.
    if (packed) {
        // A .pak is a MOD as it stands: its own name, its own index.
        plan.packedModItself = true;
        listing.archiveBytes = plan.archive->size();
        listing.entries.append({fileName, EntryKind::File, listing.archiveBytes});
        detection.mods.append(FoundMod{fileName, fileName, true, QString()});
        plan.archiveBytes = plan.unpackedBytes = listing.archiveBytes;
        // A packed MOD is copied as it is, so its size alone is checked against the free space;
        // archives are checked by findUnsafe.
        if (plan.unpackedBytes > freeBytes) {
            plan.refusal = refusalText({Unsafe::NoSpace, QString(), plan.unpackedBytes});
            return plan;
        }
    } else {
        listing = listArchive(*plan.archive);
        plan.archiveBytes = listing.archiveBytes;
        if (!listing.ok()) {
            plan.refusal = kCannotRead.arg(fileName, listing.error);
            return plan;
        }
        if (const auto unsafe = findUnsafe(listing, freeBytes)) {
            plan.refusal = refusalText(*unsafe);
            return plan;
        }
        plan.unpackedBytes = unpackedBytes(listing);
        detection = findMods(listing.entries, layout, fileName);
    }
    plan.entries = listing.entries;
    // Which places were searched depends on the layout, so the refusal names them for that layout.
    if (detection.mods.isEmpty()) {
        plan.refusal =
            (layout == game::Layout::Today ? kNothingFoundToday : kNothingFound2014).arg(fileName);
        return plan;
    }
    if (!detection.clashingName.isEmpty()) {
        plan.refusal = kNameClash.arg(fileName, detection.clashingName);
        return plan;
    }
    // All names are checked before any metadata is read, so one bad name refuses the whole
    // archive.
    for (const FoundMod& found : detection.mods) {
        // A MOD named after the archive (or a .pak itself) has a name no
        // entry check has seen.
        if (!files::isPortableEntryName(found.name)) {
            plan.refusal = kUnportableName.arg(fileName, found.name);
            return plan;
        }
    }
    for (const FoundMod& found : detection.mods) {
        PlannedMod mod;
        mod.found = found;
        std::optional<game::ModMetadata> metadata;
        // A packed .pak in today's layout reads its metadata straight from the open device; every
        // other MOD goes through metadataOf and the listing.
        if (packed && layout == game::Layout::Today) {
            const game::PakArchive pak = game::readPak(*plan.archive, game::PakPart::MetadataOnly);
            if (pak.ok())
                metadata = game::modMetadataOf(pak.metadata);
        } else {
            metadata = metadataOf(listing, found, layout);
        }
        if (metadata) {
            mod.title = titleOf(*metadata);
            mod.version = metadata->version.simplified();
        }
        // Both places are checked; the version shown as replaced comes from the enabled copy when
        // there is one.
        const QString enabled = QDir(plan.modsFolder).filePath(found.name);
        const QString disabled = QDir(plan.disabledModsFolder).filePath(found.name);
        mod.replacesEnabled = files::entryExists(enabled);
        mod.replacesDisabled = files::entryExists(disabled);
        if (mod.replacesEnabled)
            mod.oldVersion = oldVersionOf(enabled, layout);
        else if (mod.replacesDisabled)
            mod.oldVersion = oldVersionOf(disabled, layout);
        plan.mods << mod;
    }
    return plan;
}

} // namespace

InstallPlan planInstall(const QString& archivePath, const game::Installation& game,
                        qint64 freeBytes) {
    InstallPlan plan = planHoldingTheArchive(archivePath, game, freeBytes);
    // Only a plan that may go on keeps the file open: a refused download can
    // be moved or deleted at once, on Windows too.
    if (!plan.ok())
        plan.archive.reset();
    return plan;
}

// One line per MOD, e.g. "· Foo（Nice Foo，版本1.2）"; the title is left out when it equals the folder
// name. Each place it replaces adds a note, with the version change when either side is known and
// the unknown side filled in. The trash note comes once, only if anything is replaced.
QString questionText(const InstallPlan& plan) {
    QStringList lines{kQuestionHeading.arg(QFileInfo(plan.archivePath).fileName())};
    bool replaces = false;
    for (const PlannedMod& mod : plan.mods) {
        QString line = kQuestionLine.arg(mod.found.name);
        QStringList about;
        if (!mod.title.isEmpty() && mod.title != mod.found.name)
            about << mod.title;
        if (!mod.version.isEmpty())
            about << kVersionPart.arg(mod.version);
        if (!about.isEmpty())
            line += kTitlePart.arg(about.join(u"，"_s));
        lines << line;
        for (const auto& [replaced, text] : {std::pair{mod.replacesEnabled, kReplacesEnabled},
                                             std::pair{mod.replacesDisabled, kReplacesDisabled}}) {
            if (!replaced)
                continue;
            replaces = true;
            QString note = text;
            if (!mod.oldVersion.isEmpty() || !mod.version.isEmpty())
                note +=
                    kVersionChange.arg(mod.oldVersion.isEmpty() ? kUnknownVersion : mod.oldVersion,
                                       mod.version.isEmpty() ? kUnknownVersion : mod.version);
            lines << note;
        }
    }
    if (replaces)
        lines << kReplacedToTrash;
    lines << QString() << kInstallQuestion;
    return lines.join(u'\n');
}

// The staging folder lies in the folder that holds the MOD folder, so the later renames into it
// mostly stay on one volume.
StageOutcome stage(const InstallPlan& plan, const UnpackControl& control) {
    StageOutcome outcome;
    const QString beside = QFileInfo(QDir::fromNativeSeparators(plan.modsFolder)).absolutePath();
    // A plan that was refused has no open archive, so nothing can be staged from it.
    if (!plan.archive) {
        outcome.ok = false;
        outcome.failure = kNotPlanned;
        return outcome;
    }
    QTemporaryDir staging(beside + u"/.quillmere-install-XXXXXX"_s);
    if (!staging.isValid()) {
        outcome.ok = false;
        outcome.failure = kStagingFailed.arg(staging.errorString());
        return outcome;
    }
    // Kept by hand from here: commit needs it after this returns.
    staging.setAutoRemove(false);
    outcome.stagingFolder = staging.path();
    // Only the parent "<staging>/new/<i>" is made for each MOD; the MOD's own folder or file is
    // left for the copy or unpack to create.
    for (qsizetype i = 0; i < plan.mods.size(); ++i)
        QDir().mkpath(
            QFileInfo(stagedPath(outcome.stagingFolder, i, plan.mods[i].found.name)).path());

    // A packed file has exactly one MOD, index 0, and its bytes are copied as they are.
    if (plan.packedModItself) {
        const QString target = stagedPath(outcome.stagingFolder, 0, plan.mods.first().found.name);
        const QString failure =
            copyPlanned(*plan.archive, plan.unpackedBytes, target, control, outcome.cancelled);
        outcome.ok = failure.isEmpty() && !outcome.cancelled;
        if (!failure.isEmpty())
            outcome.failure = kCopyFailed.arg(QFileInfo(plan.archivePath).fileName(), failure);
    } else {
        // Each entry path is turned into its staged path through ModPlacer, or an empty path when
        // it belongs to no MOD. Example: a MOD at "pack/Foo" with index 0 turns
        // "pack/Foo/items/a.json" into "<staging>/new/0/Foo/items/a.json".
        const QString staged = outcome.stagingFolder;
        QList<FoundMod> found;
        for (const PlannedMod& mod : plan.mods)
            found << mod.found;
        const ModPlacer placer(found);
        const auto place = [&plan, &placer, &staged](const QString& entryPath) -> QString {
            const auto placed = placer.place(entryPath);
            if (!placed)
                return QString();
            const QString root = stagedPath(staged, placed->mod, plan.mods[placed->mod].found.name);
            return placed->inside.isEmpty() ? root : root + u'/' + placed->inside;
        };
        const UnpackOutcome unpacked = unpackArchive(*plan.archive, plan.entries, place, control);
        outcome.ok = unpacked.ok;
        outcome.cancelled = unpacked.cancelled;
        outcome.failure = unpacked.failure;
    }
    // On a failure or a cancel the staging is removed and its path cleared, so the caller has
    // nothing to commit.
    if (!outcome.ok) {
        discardStaging(outcome.stagingFolder);
        outcome.stagingFolder.clear();
    }
    return outcome;
}

void discardStaging(const QString& stagingFolder) {
    if (!stagingFolder.isEmpty())
        files::deleteEntry(stagingFolder);
}

// Every early return builds its outcome through fail, which returns a copy with ok false and the
// failure text.
CommitOutcome commit(const InstallPlan& plan, const QString& stagingFolder,
                     const CommitContext& context) {
    CommitOutcome outcome;
    const auto fail = [&outcome](const QString& text) {
        outcome.ok = false;
        outcome.failure = text;
        return outcome;
    };
    // Hidden names lie beside the folders' real places, so that every rename
    // of the switch stays on one volume even when mods is a link.
    const QString mods = files::resolvedFolder(plan.modsFolder);
    const QString disabled = files::resolvedFolder(plan.disabledModsFolder);
    std::error_code madeError;
    // The MOD folder must exist before hidden names are made beside the targets inside it.
    std::filesystem::create_directories(files::toFsPath(mods), madeError);
    if (madeError)
        return fail(kFolderFailed.arg(nativeOf(mods), files::reasonText(madeError)));

    // A MOD's path runs staged, then hidden beside its target before the switch, then target when
    // the journal commits.
    struct Placed {
        QString name;
        QString staged;
        QString hidden; // beside target, until the switch
        QString target;
    };
    // A replaced copy's path runs aside, then trash, or keep inside the backup entry under item.
    struct Replaced {
        QString aside;
        QString keep;
        QString item; // in the keep entry
    };
    // A name of its own, never an entry that is there already.
    QString keepEntry = context.keepEntry;
    // Example: if "X" exists, "X_2" is tried, then "X_3", until a name is free.
    for (int n = 2; files::entryExists(keepEntry); ++n)
        keepEntry = context.keepEntry + u'_' + QString::number(n);
    // Made hidden beside the MOD folder, on its volume, and brought into the
    // list only when the trash left it something to keep: no empty entry,
    // no Backup folder made for nothing.
    const QString hiddenEntry = QFileInfo(mods).absolutePath() + u"/."_s +
                                QFileInfo(keepEntry).fileName() + u".quillmere-kept"_s;
    QList<Placed> placed;
    QList<Replaced> replaced;
    // scratch and discard list the staging and hidden paths; commit holds the renames as pairs of
    // from and to, and finish the steps after the switch.
    journal::Record record;
    record.operation = u"install"_s;
    record.gameRoot = context.gameRoot;
    record.title = kInstallTitle.arg(QFileInfo(plan.archivePath).fileName());
    record.rolledForwardText = kRolledForward.arg(record.title);
    record.scratch << stagingFolder;
    record.discard << stagingFolder;
    // For each MOD the enabled copy is set aside before the disabled one. The first copy found is
    // kept under "mods/<name>", a second under "modsbak/<name>"; a copy only in the disabled
    // folder is thus kept under "mods/". Its rename aside is listed before the new MOD's rename
    // in.
    for (qsizetype i = 0; i < plan.mods.size(); ++i) {
        const QString name = plan.mods[i].found.name;
        const QString target = mods + u'/' + name;
        Placed mod{name, stagedPath(stagingFolder, i, name), files::hiddenBeside(target, u"new"_s),
                   target};
        record.scratch << mod.hidden;
        bool keptInMods = false;
        for (const QString& folder : {mods, disabled}) {
            const QString existing = folder + u'/' + name;
            if (!files::entryExists(existing))
                continue;
            // Beside itself, on its own volume, under its folder: the place
            // the trash names as where it came from.
            const QString aside = files::hiddenBeside(existing, u"replaced"_s);
            const QString item = (keptInMods ? u"modsbak/"_s : u"mods/"_s) + name;
            keptInMods = true;
            replaced.append({aside, keepEntry + u'/' + item, item});
            record.commit.append({existing, aside});
            record.finish.append(
                {journal::FinishStep::Kind::Trash, aside, hiddenEntry + u'/' + item});
        }
        record.commit.append({mod.hidden, target});
        placed.append(mod);
    }
    // The entry and its manifest are made before the switch, so that it
    // never holds a MOD without saying what it is (a restore of an entry
    // without one would replace the whole MOD folder); it appears in the
    // list only when the trash did not take every replaced copy.
    const auto keptManifest = [](const QStringList& items) {
        game::BackupManifest manifest;
        manifest.kind = game::BackupKind::BeforeInstall;
        manifest.parts = {u"mods"_s};
        // Only what goes back into mods; a disabled copy kept beside an
        // enabled one of its name stays for the player to move by hand.
        for (const QString& item : items)
            if (item.startsWith(u"mods/"_s))
                manifest.items << item;
        manifest.time = QDateTime::currentDateTime();
        return manifest;
    };
    QStringList items;
    for (const Replaced& copy : std::as_const(replaced))
        items << copy.item;
    // The hidden entry is listed as scratch and moved only when some copy is replaced.
    if (!replaced.isEmpty()) {
        record.scratch << hiddenEntry;
        record.finish.append({journal::FinishStep::Kind::MoveUnlessBare, hiddenEntry, keepEntry});
    }
    journal::Journal& journal = *context.journal;
    // The record is begun before the first change on disk; if it cannot be, only the staging is
    // removed.
    if (const files::Outcome begun = journal.begin(record); !begun.ok) {
        discardStaging(stagingFolder);
        return fail(kNotRecorded.arg(files::reasonText(begun.error), begun.failedPath));
    }

    if (!replaced.isEmpty()) {
        std::error_code made;
        std::filesystem::create_directories(files::toFsPath(hiddenEntry), made);
        // A manifest that cannot be written is reported as an I/O error, since the call gives no
        // reason.
        if (made || !game::writeBackupManifest(hiddenEntry, keptManifest(items))) {
            journal.abandon(record);
            return fail(kKeepEntryFailed.arg(
                nativeOf(keepEntry),
                files::reasonText(made ? made : std::make_error_code(std::errc::io_error))));
        }
    }
    // Each MOD beside its place: a rename, or a copy from another volume.
    for (const Placed& mod : std::as_const(placed)) {
        // renameNoReplace gives 0 on success or an errno value. Only EXDEV, another volume, falls
        // back to a copy; any other error fails with that errno.
        const int renamed = files::renameNoReplace(mod.staged, mod.hidden);
        if (renamed == 0)
            continue;
        files::Outcome brought{false, nativeOf(mod.staged),
                               std::error_code(renamed, std::generic_category())};
        if (renamed == EXDEV)
            brought = files::copyEntry(mod.staged, mod.hidden);
        if (!brought.ok) {
            journal.abandon(record);
            return fail(kCommitFailed.arg(mod.name, files::reasonText(brought.error)));
        }
    }
    // The game is asked last, after every MOD is beside its place and just before the switch; an
    // empty function counts as not running.
    if (context.gameRunning && context.gameRunning()) {
        journal.abandon(record);
        outcome.ok = false;
        outcome.refusedWhileGameRuns = true;
        return outcome;
    }
    // The failed path may be a hidden new MOD or a copy of the same name, so both are matched to
    // name the MOD; otherwise the path's own file name is used.
    const journal::Result committed = journal.commit(record);
    if (!committed.ok) {
        // The MOD whose rename failed: its own, or that of a copy it replaces.
        QString name = QFileInfo(committed.failure.failedPath).fileName();
        for (const Placed& mod : std::as_const(placed))
            if (committed.failure.failedPath == mod.hidden ||
                QFileInfo(committed.failure.failedPath).fileName() == mod.name)
                name = mod.name;
        outcome.notPutBack = committed.notPutBack;
        return fail(kCommitFailed.arg(name, files::reasonText(committed.failure.error)));
    }
    // Paths are built from the MOD folder as the plan names it, not from its resolved form, so
    // they read as the player knows them.
    for (const Placed& mod : std::as_const(placed))
        outcome.installed << nativeOf(QDir(plan.modsFolder).filePath(mod.name));

    // Everything is in place: only now do the replaced copies leave.
    const journal::Result finished = journal.finish(record);
    QStringList keptItems;
    // After finish, a copy found in the backup entry was kept there, one still aside was taken by
    // neither, and one in neither place went to the trash.
    for (const Replaced& copy : std::as_const(replaced)) {
        if (files::entryExists(copy.keep)) {
            outcome.keptAt << nativeOf(copy.keep);
            keptItems << copy.item;
        } else if (files::entryExists(copy.aside)) {
            outcome.keptAt << nativeOf(copy.aside); // neither trash nor entry took it
        }
    }
    // The manifest written before the switch listed every replaced copy; if the trash took some,
    // it is rewritten with the kept ones. Example: Foo and Bar written, only Bar kept gives a
    // manifest of "mods/Bar".
    if (!keptItems.isEmpty() && keptItems != items)
        game::writeBackupManifest(keepEntry, keptManifest(keptItems));
    // When finish fails, the staging is removed here.
    if (!finished.ok)
        discardStaging(stagingFolder);
    return outcome;
}

// Runs the whole launch check but keeps only missing requirements of the MODs just installed,
// matched by path after separators and "." or ".." parts are normalised, so requirements missing
// for older MODs are not reported here.
QStringList missingRequirementLines(const game::Installation& game,
                                    const QStringList& installedPaths) {
    QStringList lines;
    for (const game::LaunchFinding& finding : game::checkBeforeLaunch(game)) {
        if (finding.kind != game::LaunchFindingKind::MissingRequirement)
            continue;
        const bool isNew =
            std::any_of(installedPaths.begin(), installedPaths.end(), [&](const QString& path) {
                return QDir::cleanPath(QDir::fromNativeSeparators(path)) ==
                       QDir::cleanPath(QDir::fromNativeSeparators(finding.entry.path));
            });
        if (isNew)
            lines << kMissingAfterInstall.arg(QFileInfo(finding.entry.path).fileName(),
                                              finding.name);
    }
    return lines;
}

} // namespace modinstall
