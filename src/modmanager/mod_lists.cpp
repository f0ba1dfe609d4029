#include "modmanager/mod_lists.h"

using namespace Qt::StringLiterals;

namespace modlists {

bool isPackedModName(const QString& fileName) {
    return fileName.endsWith(u".modpak"_s, Qt::CaseSensitive);
}

QStringList modEntries(const QStringList& folderNames, const QStringList& fileNames) {
    QStringList entries;
    for (const QString& name : folderNames)
        if (name != u"."_s && name != u".."_s)
            entries << name;
    for (const QString& name : fileNames)
        if (isPackedModName(name))
            entries << name;
    return entries;
}

bool looksLikePattern(const QString& name) {
    return name.contains(u'*') || name.contains(u'?');
}

} // namespace modlists
