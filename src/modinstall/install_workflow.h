#pragma once

#include "game/game_folder.h"
#include "modinstall/mod_install.h"
#include "platform/desktop/dialogs.h"

#include <QString>
#include <QStringList>
#include <functional>

class Processes;

// The install of one downloaded archive as the player sees it: the plan, the
// question, the unpacking, the switch through the journal, the game folder
// read again, and the requirements the new MODs miss. Touches no widget: the
// questions, the messages and the waits go through an InstallFrontEnd.
namespace modinstall {

// What the install asks of the window that runs it.
class InstallFrontEnd {
public:
    virtual ~InstallFrontEnd() = default;
    // A yes-or-no question to the player; true for yes.
    virtual bool ask(const QString& question) = 0;
    virtual void tell(const QString& text, MessageStyle style) = 0;
    // Runs work to its end off the window's thread, the window painting
    // meanwhile (reading the archive, the requirements).
    virtual void wait(const std::function<void()>& work) = 0;
    // The same for the journal's steps on the player's files.
    virtual void waitForFiles(const std::function<void()>& work) = 0;
    // Unpacks the plan's MODs (stage), which the player may cancel.
    virtual StageOutcome unpack(const InstallPlan& plan) = 0;
};

class ArchiveInstall {
public:
    // The name of a new backup entry, made at the moment it is asked, for the
    // replaced MODs the trash cannot take ("安装前_<date and time>").
    using KeepEntryName = std::function<QString()>;

    // The game folder must be chosen. processes tells whether the game runs;
    // the journal lies in journalFolder.
    ArchiveInstall(game::GameFolder& gameFolder, Processes& processes, const QString& journalFolder,
                   InstallFrontEnd& frontEnd, KeepEntryName keepEntryName);

    // One archive, one question, one transaction; every outcome is told. The
    // names of the MODs installed, none when nothing was.
    QStringList install(const QString& file);

private:
    game::GameFolder& m_gameFolder;
    Processes& m_processes;
    QString m_journalFolder;
    InstallFrontEnd& m_frontEnd;
    KeepEntryName m_keepEntryName;
};

} // namespace modinstall
