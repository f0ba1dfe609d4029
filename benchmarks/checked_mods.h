#pragma once

// A MOD folder of 500 sound MODs, shared by the check before launch and the
// window's longest stop while that check runs.

#include "pak_writer.h"
#include "platform/files/paths.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QTemporaryDir>
#include <filesystem>

// 250 MOD folders with their _metadata and 250 real .pak archives of 200
// files each, every MOD named and most of them requiring another: the check
// reads every metadata file and every archive index, and finds nothing.
inline void writeCheckedMods(const QString& mods) {
    using namespace Qt::StringLiterals;
    namespace fs = std::filesystem;
    fs::create_directories(files::toFsPath(mods));
    QList<pakwriter::PakFile> files;
    for (int i = 0; i < 200; ++i)
        files.append({u"/items/generic/thing%1.item"_s.arg(i),
                      QByteArray("{\"itemName\": \"thing\", \"rarity\": \"common\"}")});
    for (int i = 0; i < 250; ++i) {
        const QString folder = mods + u"/Starfarer Workshop %1"_s.arg(i);
        fs::create_directory(files::toFsPath(folder));
        QFile metadata(folder + u"/_metadata"_s);
        if (metadata.open(QIODevice::WriteOnly))
            metadata.write(u"// made by hand\n{\n  \"name\": \"folder%1\",\n"
                           u"  \"friendlyName\": \"星际工坊 %1\",\n  \"author\": \"someone\",\n"
                           u"  \"version\": \"1.0\",\n  \"priority\": %2,\n"
                           u"  \"requires\": [\"pak%1\"]\n}\n"_s.arg(i)
                               .arg(i % 3)
                               .toUtf8());
        QJsonObject packed{{u"name"_s, u"pak%1"_s.arg(i)},
                           {u"friendlyName"_s, u"打包工坊 %1"_s.arg(i)},
                           {u"version"_s, u"2.%1"_s.arg(i)},
                           {u"tags"_s, u"Weapons|Ships"_s}};
        if (i > 0)
            packed[u"requires"_s] = QJsonArray{u"pak%1"_s.arg(i - 1)};
        pakwriter::writeArchive(mods + u"/Packed Workshop %1.pak"_s.arg(i), files, packed);
    }
}
