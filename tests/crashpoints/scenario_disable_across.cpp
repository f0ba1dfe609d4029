// A MOD disabled into a modsbak on another volume. A second disk cannot be
// mounted on every test machine: the file layer's rename fault makes every
// rename between the two MOD folders answer EXDEV, as between two disks, so
// the move is a copy beside modsbak, renamed into place, then the source
// deleted.
#include "scenario.h"

#include "game/game_installation.h"
#include "journal/journal.h"
#include "modmanager/mod_moves.h"
#include "platform/files/rename_no_replace.h"
#include "todays_game.h"

#include <QDir>
#include <cerrno>

using namespace Qt::StringLiterals;

namespace {

const QMap<QString, QByteArray> kLamps = {
    {u"_metadata"_s, R"({"name": "lamps"})"},
    {u"objects/lamp.object"_s, "lamp"},
    {u"objects/lamp.png"_s, QByteArray(70000, 'p')},
    {u"objects/deeper/wall.object"_s, "wall"},
};
const QMap<QString, QByteArray> kOtherMods = {{u"keep.pak"_s, "another MOD"}};

void setup(const QString& folder) {
    crashpoints::lay(folder,
                     {{u"game/"_s + todaysgame::inPlatformFolder(todaysgame::kGame), "game"}});
    crashpoints::lay(folder, crashpoints::prefixed(u"game/mods/Lamps/"_s, kLamps));
    crashpoints::lay(folder, crashpoints::prefixed(u"game/mods/"_s, kOtherMods));
    QDir().mkpath(folder + u"/game/modsbak"_s);
}

bool run(const QString& folder) {
    journal::Journal journal(folder + u"/journal"_s);
    const game::Installation game = game::Installation::read(folder + u"/game"_s);
    const modmoves::Result moved =
        modmoves::moveMod(journal, game.root(), u"停用「Lamps」"_s, game.modsFolder() + u"/Lamps"_s,
                          game.disabledModsFolder() + u"/Lamps"_s, {});
    return moved.ok();
}

QStringList check(const QString& folder) {
    QStringList faults;
    const QString game = folder + u"/game"_s;
    const auto all = crashpoints::snapshot(game);
    const auto mods = crashpoints::under(all, u"mods/"_s);
    const auto modsbak = crashpoints::under(all, u"modsbak/"_s);
    auto before = crashpoints::prefixed(u"Lamps/"_s, kLamps);
    before.insert(kOtherMods);
    if (mods == before) {
        if (!modsbak.isEmpty())
            faults << u"the MOD is still enabled, yet modsbak holds: "_s +
                          QStringList(modsbak.keys()).join(u", "_s);
    } else if (mods == kOtherMods) {
        if (modsbak != crashpoints::prefixed(u"Lamps/"_s, kLamps))
            faults << u"disabled, but modsbak does not hold the whole MOD: "_s +
                          QStringList(modsbak.keys()).join(u", "_s);
    } else {
        faults << u"the MOD folder is neither as before nor as after: "_s +
                      QStringList(mods.keys()).join(u", "_s);
    }
    faults << crashpoints::leftovers(folder, {game + u"/mods"_s, game + u"/modsbak"_s});
    return faults;
}

} // namespace

int main(int argc, char** argv) {
    // mods and modsbak on two volumes, in every mode.
    files::native::setRenameFault(
        [](const std::filesystem::path& from, const std::filesystem::path& to) {
            const auto folderOf = [](const std::filesystem::path& path) {
                return path.parent_path().filename();
            };
            const bool across = (folderOf(from) == "mods" && folderOf(to) == "modsbak") ||
                                (folderOf(from) == "modsbak" && folderOf(to) == "mods");
            return across ? EXDEV : 0;
        });
    return crashpoints::runScenario(argc, argv, {setup, run, check});
}
