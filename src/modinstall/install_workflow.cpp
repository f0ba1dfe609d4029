#include "modinstall/install_workflow.h"

#include "journal/journal.h"
#include "modinstall/install_staging.h"
#include "platform/files/paths.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace modinstall {
namespace {

const QString kInstallCancelled = u"已取消安装「%1」，MOD文件夹没有任何改动。"_s;
const QString kInstallFailed = u"「%1」安装失败：%2。MOD文件夹没有任何改动。"_s;
const QString kInstallFailedNotRestored =
    u"「%1」安装失败：%2。以下文件没能恢复原样，请手动移回："_s;
const QString kInstalled = u"已从「%1」安装：%2"_s;
const QString kInstallTitle = u"安装「%1」"_s;
const QString kStagingFailed = u"无法在MOD文件夹旁建立临时文件夹（%1：%2）"_s;
const QString kReplacedKept = u"被替换的MOD无法移到回收站，已保存到：%1"_s;
const QString kNameSeparator = u"、"_s;

} // namespace

ArchiveInstall::ArchiveInstall(game::GameFolder& gameFolder, Processes& processes,
                               const QString& journalFolder, InstallFrontEnd& frontEnd,
                               KeepEntryName keepEntryName)
    : m_gameFolder(gameFolder)
    , m_processes(processes)
    , m_journalFolder(journalFolder)
    , m_frontEnd(frontEnd)
    , m_keepEntryName(std::move(keepEntryName)) {}

QStringList ArchiveInstall::install(const QString& file) {
    // A copy: the folder is read again below, once the MODs are in.
    const game::Installation game = *m_gameFolder.installation();
    const QString name = QFileInfo(file).fileName();
    InstallPlan plan;
    m_frontEnd.wait([&] { plan = planInstall(file, game); });
    if (!plan.ok()) {
        m_frontEnd.tell(plan.refusal, MessageStyle::Warning);
        return {};
    }
    if (!m_frontEnd.ask(questionText(plan)))
        return {};
    journal::Journal journal(m_journalFolder);
    // Unpacked beside the MOD folder's real place, so that the switch is a
    // rename even when mods is a link to another disk, and into a place the
    // journal knows before the first file is written.
    const QString parent = QFileInfo(files::resolvedFolder(plan.modsFolder)).absolutePath();
    StagingPlace place;
    m_frontEnd.waitForFiles([&] {
        removeStaleStagings(journal, parent);
        place = beginStaging(journal, game.root(), plan.modsFolder, kInstallTitle.arg(name));
    });
    if (!place.failure.ok) {
        m_frontEnd.tell(
            kInstallFailed.arg(name, kStagingFailed.arg(files::reasonText(place.failure.error),
                                                        place.failure.failedPath)),
            MessageStyle::Warning);
        return {};
    }
    const StageOutcome staged = m_frontEnd.unpack(stagingPlan(plan, place));
    if (!staged.ok) {
        m_frontEnd.waitForFiles([&] { endStaging(journal, place); });
        m_frontEnd.tell(staged.cancelled ? kInstallCancelled.arg(name)
                                         : kInstallFailed.arg(name, staged.failure),
                        MessageStyle::Warning);
        return {};
    }
    CommitContext context;
    context.journal = &journal;
    context.gameRoot = game.root();
    context.keepEntry = files::join(game.backupRoot(), m_keepEntryName());
    // Asked again right before the switch: unpacking may take minutes.
    context.gameRunning = [this, &game] { return game::savesInUse(game, m_processes); };
    // The copies between volumes and the replaced MODs' trash and keep moves
    // run aside, the window painting meanwhile.
    CommitOutcome done;
    m_frontEnd.waitForFiles([&] {
        done = commit(plan, staged.stagingFolder, context);
        endStaging(journal, place);
    });
    if (done.refusedWhileGameRuns) {
        m_frontEnd.tell(game::kGameRunning, MessageStyle::Plain);
        return {};
    }
    if (!done.ok) {
        const QString text = done.notPutBack.isEmpty()
                                 ? kInstallFailed.arg(name, done.failure)
                                 : kInstallFailedNotRestored.arg(name, done.failure) + u'\n' +
                                       done.notPutBack.join(u'\n');
        m_frontEnd.tell(text, MessageStyle::Warning);
        return {};
    }
    QStringList names;
    for (const QString& path : done.installed)
        names << QFileInfo(path).fileName();
    QStringList lines{kInstalled.arg(name, names.join(kNameSeparator))};
    for (const QString& kept : done.keptAt)
        lines << kReplacedKept.arg(kept);
    // The MOD folders changed. The check before launch would stop the game
    // over these: say it now.
    m_gameFolder.reread();
    const game::Installation& after = *m_gameFolder.installation();
    QStringList missing;
    m_frontEnd.wait([&] { missing = missingRequirementLines(after, done.installed); });
    lines << missing;
    m_frontEnd.tell(lines.join(u'\n'), MessageStyle::Plain);
    return names;
}

} // namespace modinstall
