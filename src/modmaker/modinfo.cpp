/*
 * Checks the fields typed for a new MOD and turns them into its description: .modinfo text in code
 * page 936 for the older layout, or _metadata JSON in UTF-8 for today's. It also builds the paths
 * these files go to and writes a file in one step that either completes or leaves the target
 * untouched. firstFailedCheck runs before any content is built and may set an empty path to ".",
 * which modinfoText then writes. Both formats quote values with the same JSON escaping. Today's
 * format uses todaysModName and requiredModNames, so the name the checks test is the name that
 * gets written.
 */
#include "modmaker/modinfo.h"

#include "platform/files/name_rules.h"
#include "platform/files/paths.h"
#include "platform/text/codepage.h"

#include <QSaveFile>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace modmaker {
namespace {

const QString kLineBreak = u"\r\n"_s;
const QString kFolderStartsWithDot = u"文件夹名称不能以.开头！"_s;
const QString kDefaultPath = u"."_s;

// A JSON string's content: quote, backslash and control characters escaped.
QString escaped(const QString& value) {
    QString out;
    out.reserve(value.size());
    // The loop works on UTF-16 units, so a character outside the basic plane passes through as its
    // two surrogates, unchanged.
    for (const QChar c : value) {
        switch (c.unicode()) {
        case u'"':
            out += u"\\\""_s;
            break;
        case u'\\':
            out += u"\\\\"_s;
            break;
        case u'\b':
            out += u"\\b"_s;
            break;
        case u'\f':
            out += u"\\f"_s;
            break;
        case u'\n':
            out += u"\\n"_s;
            break;
        case u'\r':
            out += u"\\r"_s;
            break;
        case u'\t':
            out += u"\\t"_s;
            break;
        default:
            if (c.unicode() < 0x20)
                out += u"\\u%1"_s.arg(uint(c.unicode()), 4, 16, QChar(u'0'));
            else
                out += c;
        }
    }
    return out;
}

QString quotedLine(const QString& key, const QString& value) {
    // A two-space indent and a space on each side of the colon; the key itself is not escaped.
    return u"  \"%1\" : \"%2\""_s.arg(key, escaped(value));
}

} // namespace

bool containsChinese(const QString& text) {
    // Each code point is converted on its own: "A" gives one byte and passes, while a CJK
    // character gives two and counts.
    for (const char32_t codePoint : text.toUcs4())
        if (codepage::toCp936(QString::fromUcs4(&codePoint, 1)).size() == 2)
            return true;
    return false;
}

QString firstFailedCheck(ModFields& fields, game::Layout layout) {
    // The order of the checks decides which message is shown: folder name, MOD name, game version,
    // path, then the optional fields. The first failure returns at once, so the path is not
    // corrected when an earlier check fails.
    if (fields.folderName.isEmpty())
        return u"文件夹名称不能为空！"_s;
    if (files::holdsForbiddenCharacter(fields.folderName))
        return u"文件夹名称中不能含有\\ / : * \"\" < > |"_s;
#ifdef Q_OS_WIN
    // Windows makes no folder of such a name: said now, not as a failed write.
    if (files::holdsWindowsRefusedCharacter(fields.folderName))
        return u"文件夹名称中不能含有?或控制字符（如换行、制表符）！"_s;
#endif
    // "." and ".." would put the description into the mods folder or the game
    // folder itself; a hidden folder would never show in the MOD manager.
    if (files::isDotName(fields.folderName))
        return u"文件夹名称不能为.或..！"_s;
    if (files::isHiddenName(fields.folderName))
        return kFolderStartsWithDot;
    const bool today = layout == game::Layout::Today;
    if (fields.modName.isEmpty())
        return u"MOD名称不能为空！"_s;
    // Under today's layout a Chinese MOD name is allowed, because it only becomes friendlyName;
    // the next check then requires the folder name, which stands in for it, to hold no Chinese.
    if (containsChinese(fields.modName) && !today)
        return u"MOD名称不能含有中文！"_s;
    // This runs for both layouts, but under the older one a Chinese MOD name has already returned,
    // so it can only fail under today's layout.
    if (containsChinese(todaysModName(fields)))
        return u"MOD名称含有中文时，文件夹名称不能含有中文（游戏以它作为MOD的name）！"_s;
    // The MOD name is the description's file name: a separator would lead it
    // out of the new folder, and a hidden file is missed by every listing.
    if (files::holdsPathSeparator(fields.modName))
        return u"MOD名称中不能含有\\ /"_s;
    if (files::isHiddenName(fields.modName))
        return u"MOD名称不能以.开头！"_s;
    if (fields.gameVersion.isEmpty())
        return u"游戏版本不能为空！"_s;
    if (containsChinese(fields.gameVersion))
        return u"游戏版本不能含有中文！"_s;
    // This is the only check that writes into fields: empty becomes ".", and "." itself needs no
    // Chinese test.
    if (fields.path.isEmpty() || fields.path == kDefaultPath)
        fields.path = kDefaultPath;
    else if (containsChinese(fields.path))
        return u"修改路径不能含有中文！"_s;

    // Empty optional fields hold nothing Chinese, so one test covers both.
    // The prerequisites are other MODs' names, and stay without Chinese.
    const struct {
        const QString* value;
        QString message;
        // freeToday marks the fields that today's UTF-8 metadata may show in Chinese, the author
        // and the description; the other fields are refused in both layouts.
        bool freeToday;
    } optional[] = {
        {&fields.dependencies, u"前置MOD不能含有中文！"_s, false},
        {&fields.author, u"MOD作者不能含有中文！"_s, true},
        {&fields.modVersion, u"MOD版本不能含有中文！"_s, false},
        {&fields.description, u"MOD说明不能含有中文！"_s, true},
        {&fields.supportUrl, u"MOD支持URL不能含有中文！"_s, false},
    };
    // For example, a Chinese author passes under Layout::Today but returns the author message
    // under the older layout.
    for (const auto& [value, message, freeToday] : optional)
        if (!(today && freeToday) && containsChinese(*value))
            return message;
    return QString();
}

QString modinfoText(const ModFields& fields) {
    // The dependencies are neither escaped nor quoted, so the text "A", "B" becomes the array's
    // elements exactly as typed.
    const QStringList lines = {
        u"{"_s,
        quotedLine(u"name"_s, fields.modName) + u',',
        quotedLine(u"version"_s, fields.gameVersion) + u',',
        quotedLine(u"path"_s, fields.path) + u',',
        u"  \"dependencies\" : [ "_s + fields.dependencies + u" ],"_s,
        quotedLine(u"modauthor"_s, fields.author) + u',',
        quotedLine(u"modversion"_s, fields.modVersion) + u',',
        quotedLine(u"moddescription"_s, fields.description) + u',',
        quotedLine(u"modsupporturl"_s, fields.supportUrl),
        u"}"_s,
    };
    // No break after the closing brace; modinfoFileContent adds the file's only final break.
    return lines.join(kLineBreak);
}

QByteArray modinfoFileContent(const ModFields& fields) {
    return codepage::toCp936(modinfoText(fields) + kLineBreak);
}

QStringList requiredModNames(const QString& prerequisite) {
    QStringList names;
    // For example, "a", b ,, splits into four pieces; trimming and unquoting give a and b, and the
    // two empty pieces are dropped.
    for (QString name : prerequisite.split(u',')) {
        name = name.trimmed();
        // The size test keeps a lone quote from counting as both the opening and the closing
        // quote; the inside is trimmed again, so " a " in quotes gives a.
        if (name.size() >= 2 && name.startsWith(u'"') && name.endsWith(u'"'))
            name = name.mid(1, name.size() - 2).trimmed();
        if (!name.isEmpty())
            names << name;
    }
    return names;
}

QString todaysModName(const ModFields& fields) {
    // This is the same choice firstFailedCheck tests, so a Chinese MOD name always yields the
    // folder name here.
    return containsChinese(fields.modName) ? fields.folderName : fields.modName;
}

QByteArray metadataFileContent(const ModFields& fields) {
    const auto quoted = [](const QString& value) { return u"\""_s + escaped(value) + u'"'; };
    QStringList members{
        u"  \"name\" : "_s + quoted(todaysModName(fields)),
        u"  \"friendlyName\" : "_s + quoted(fields.modName),
    };
    const std::pair<QString, const QString*> optional[] = {
        {u"author"_s, &fields.author},
        {u"version"_s, &fields.modVersion},
        {u"description"_s, &fields.description},
        {u"link"_s, &fields.supportUrl},
    };
    // Empty fields add no key, so a MOD with only a folder name and a MOD name gets just name and
    // friendlyName.
    for (const auto& [key, value] : optional)
        if (!value->isEmpty())
            members << u"  \"%1\" : %2"_s.arg(key, quoted(*value));
    const QStringList required = requiredModNames(fields.dependencies);
    if (!required.isEmpty()) {
        QStringList elements;
        for (const QString& name : required)
            elements << u"    "_s + quoted(name);
        // The requires array is added only when at least one name remains; each name is its own
        // escaped, quoted element on its own line.
        members << u"  \"requires\" : [\n"_s + elements.join(u",\n"_s) + u"\n  ]"_s;
    }
    // Joining with a comma and LF leaves no comma after the last member; this file uses LF
    // endings, unlike the CR LF of the .modinfo.
    return (u"{\n"_s + members.join(u",\n"_s) + u"\n}\n"_s).toUtf8();
}

QString metadataFilePath(const QString& modFolder) {
    return files::join(modFolder, u"_metadata"_s);
}

QString todaysFolderNameCheck(const QString& folderName) {
    // Only the first character is tested: "_x" and ".x" are refused, "x_" is not.
    if (folderName.startsWith(u'.'))
        return kFolderStartsWithDot;
    if (folderName.startsWith(u'_'))
        return u"文件夹名称不能以_开头！"_s;
    return QString();
}

QString modFolderPath(const QString& modsFolder, const QString& folderName) {
    return files::join(modsFolder, folderName);
}

QString modinfoFilePath(const QString& modFolder, const QString& modName) {
    // The MOD name becomes the file name as typed, which is why firstFailedCheck refuses
    // separators and a leading dot in it.
    return files::join(modFolder, modName + u".modinfo"_s);
}

bool writeFile(const QString& path, const QByteArray& content) {
    // Written aside and renamed into place, so a failed write never leaves a
    // truncated description behind.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // commit() returns false when any write failed, and only a successful commit replaces the
    // target file.
    file.write(content);
    return file.commit();
}

} // namespace modmaker
