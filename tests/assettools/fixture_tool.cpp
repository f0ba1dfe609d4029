// Stands in for asset_unpacker.exe or asset_packer.exe in tests: records its
// arguments and working folder beside itself, waits until the test drops a
// "release" file there (20 s at most), writes its output and ends; with an
// "exit-code" file there it ends with that code instead.
//   unpacker: <archive> <output folder>   writes <output folder>/unpacked.txt
//   packer:   <folder> <archive path>     writes <archive path>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>
#include <QThread>

using namespace Qt::StringLiterals;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    const QDir home(QCoreApplication::applicationDirPath());

    QSaveFile record(home.filePath(u"arguments.json"_s));
    if (record.open(QIODevice::WriteOnly)) {
        record.write(QJsonDocument(QJsonArray::fromStringList(arguments)).toJson());
        record.commit();
    }
    QSaveFile workingFolder(home.filePath(u"working-folder.txt"_s));
    if (workingFolder.open(QIODevice::WriteOnly)) {
        workingFolder.write(QDir::currentPath().toUtf8());
        workingFolder.commit();
    }

    QElapsedTimer waited;
    waited.start();
    while (!QFile::exists(home.filePath(u"release"_s)) && waited.elapsed() < 20000)
        QThread::msleep(20);

    if (QFile exitCode(home.filePath(u"exit-code"_s)); exitCode.open(QIODevice::ReadOnly))
        return exitCode.readAll().trimmed().toInt();
    if (arguments.size() != 2)
        return 1;
    QFile output(WRITES_ARCHIVE ? arguments[1] : QDir(arguments[1]).filePath(u"unpacked.txt"_s));
    if (!output.open(QIODevice::WriteOnly))
        return 1;
    output.write(arguments[0].toUtf8());
    return 0;
}
