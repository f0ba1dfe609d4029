/*
 * Gives each crash-point scenario program its command line and the helpers its checks use to
 * compare disk state. runScenario reads the mode and the test folder from the arguments. It hands
 * setup, run and check to the scenario's callbacks; for recover it opens the journal under the
 * folder and prints what recovery reports. snapshot turns a folder tree into a map from relative
 * path to content, and under cuts a prefix out of such a map. prefixed and lay go the other way
 * and write expected files, while leftovers gathers hidden entries and unfinished journal records
 * as faults.
 */
#include "scenario.h"

#include "journal/journal.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

namespace crashpoints {

// Exit codes are 0 for success or a whole state, 1 when run reports failure or check finds faults,
// and 2 for a bad command line or a failed write in lay.
int runScenario(int argc, char** argv, const Scenario& scenario) {
    // The application is built before arguments() is read, because QCoreApplication::arguments
    // needs a live instance.
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    // Exactly three arguments are accepted: program, mode and folder; anything else is a usage
    // error.
    if (arguments.size() != 3) {
        std::fprintf(stderr, "usage: %s setup|run|recover|check <folder>\n", argv[0]);
        return 2;
    }
    const QString& mode = arguments[1];
    // The folder is made absolute so the journal path and every callback see the same place,
    // whatever the working directory.
    const QString folder = QDir(arguments[2]).absolutePath();
    if (mode == QLatin1String("setup")) {
        scenario.setup(folder);
        return 0;
    }
    if (mode == QLatin1String("run"))
        return scenario.run(folder) ? 0 : 1;
    if (mode == QLatin1String("recover")) {
        // Recovery needs no scenario callback: opening the journal at <folder>/journal and calling
        // recover() does the work, and each line it returns is printed to stdout.
        journal::Journal journal(folder + QStringLiteral("/journal"));
        for (const QString& told : journal.recover())
            std::fprintf(stdout, "%s\n", told.toUtf8().constData());
        return 0;
    }
    if (mode == QLatin1String("check")) {
        const QStringList faults = scenario.check(folder);
        for (const QString& fault : faults)
            std::fprintf(stdout, "%s\n", fault.toUtf8().constData());
        return faults.isEmpty() ? 0 : 1;
    }
    std::fprintf(stderr, "unknown mode %s\n", argv[1]);
    return 2;
}

QMap<QString, QByteArray> snapshot(const QString& folder) {
    QMap<QString, QByteArray> files;
    const QDir root(folder);
    // Hidden and system entries are included so a dot-named staging folder or temporary file
    // appears in the map and breaks an equality check.
    QDirIterator entries(folder,
                         QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                         QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        const QString path = entries.next();
        const QFileInfo info(path);
        const QString relative = root.relativeFilePath(path);
        // Links are tested before isDir, so a link to a folder is recorded by its target; the
        // iterator is not asked to follow links.
        if (info.isSymLink()) {
            files.insert(relative, "-> " + info.symLinkTarget().toUtf8());
        } else if (info.isDir()) {
            // A folder is recorded only when it is empty; otherwise its files alone stand for it.
            if (QDir(path).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden |
                                   QDir::System))
                files.insert(relative, "<empty folder>");
        } else {
            QFile file(path);
            // A file that cannot be opened gets a marker instead of being skipped, so its path
            // still shows in the map.
            files.insert(relative,
                         file.open(QIODevice::ReadOnly) ? file.readAll() : "<unreadable>");
        }
    }
    return files;
}

void lay(const QString& folder, const QMap<QString, QByteArray>& files) {
    for (auto file = files.cbegin(); file != files.cend(); ++file) {
        const QString path = folder + u'/' + file.key();
        // Parent folders are made first; mkpath also succeeds when they already exist.
        QDir().mkpath(QFileInfo(path).path());
        QFile out(path);
        // A failed open or a short write ends the process with code 2, so a broken setup is not
        // read as a scenario result.
        if (!out.open(QIODevice::WriteOnly) || out.write(file.value()) != file.value().size()) {
            std::fprintf(stderr, "cannot write %s\n", path.toUtf8().constData());
            std::exit(2);
        }
    }
}

QStringList hiddenEntries(const QStringList& folders) {
    QStringList hidden;
    for (const QString& folder : folders) {
        const QDir dir(folder);
        // Only direct children are listed, so hidden files deeper inside a MOD or an entry are not
        // reported.
        for (const QString& name :
             dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System))
            if (name.startsWith(u'.'))
                hidden << dir.filePath(name);
    }
    return hidden;
}

QStringList unfinishedRecords(const QString& folder) {
    QStringList records;
    for (const journal::Record& record :
         journal::Journal(folder + QStringLiteral("/journal")).unfinished())
        records << record.file;
    return records;
}

QMap<QString, QByteArray> prefixed(const QString& prefix, const QMap<QString, QByteArray>& files) {
    QMap<QString, QByteArray> result;
    for (auto file = files.cbegin(); file != files.cend(); ++file)
        result.insert(prefix + file.key(), file.value());
    return result;
}

QStringList leftovers(const QString& folder, const QStringList& folders) {
    QStringList faults;
    for (const QString& hidden : hiddenEntries(folders))
        faults << QStringLiteral("left behind: ") + hidden;
    for (const QString& record : unfinishedRecords(folder))
        faults << QStringLiteral("an unfinished record: ") + record;
    return faults;
}

QMap<QString, QByteArray> under(const QMap<QString, QByteArray>& files, const QString& prefix) {
    QMap<QString, QByteArray> part;
    for (auto file = files.cbegin(); file != files.cend(); ++file)
        if (file.key().startsWith(prefix))
            part.insert(file.key().mid(prefix.size()), file.value());
    return part;
}

} // namespace crashpoints
