#pragma once

#include "platform/places/settings_place.h"

#include <QString>
#include <QStringList>

// The folders the program reads its own files from and writes them to: the
// folder of the executable, the user's folder (always for an installed
// program, for a portable one when its folder takes no files), and the
// installed data folder (share/quillmere).
// Files the program writes (option.ini, the stored FAQ) go to writeFolder();
// files it only reads (the asset tool sets, the chat tool, a stored FAQ) are
// looked for in the write folder, beside the program, then in the data folder.
namespace places {

class ProgramPlaces {
public:
    // Everything beside the program: the portable folder, and the tests.
    static ProgramPlaces beside(const QString& programFolder);
    // The running program's places, settled by the rule of settings_place.h;
    // the user's folder is made, and an old option.ini taken over, here.
    static ProgramPlaces forRunningProgram();
    // The same rule with what it reads of the system given.
    static ProgramPlaces settled(const QString& programFolder, InstallKind kind,
                                 bool programFolderTakesFiles, const QString& userFolder);

    const QString& programFolder() const { return m_programFolder; }
    const QString& writeFolder() const { return m_writeFolder; }
    const QString& settingsFile() const { return m_settingsFile; }
    // Where the web views module is: beside the program in the build and the
    // portable folder, the installed library folder otherwise.
    QString moduleFolder() const;

    // relativePath in the first folder that holds it; beside the program
    // when none does, so a message names the place the player expects.
    QString findFile(const QString& relativePath) const;
    QString writePath(const QString& relativePath) const;

private:
    ProgramPlaces(QString programFolder, QString writeFolder, QString settingsFile);
    QStringList readFolders() const;

    QString m_programFolder;
    QString m_writeFolder;
    QString m_settingsFile;
};

} // namespace places
