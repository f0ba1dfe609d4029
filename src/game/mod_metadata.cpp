/*
 * Reads a MOD's metadata the way the game does. A folder's metadata file is decoded as UTF-8 and
 * parsed by a strict reader that follows the game's JSON grammar, while any other path is read as
 * an archive for its metadata. The resulting object is mapped onto ModMetadata key by key, and a
 * present key of the wrong type is recorded instead of failing the read. readModMetadata ties
 * these steps together and reports the source file, the kind of problem and an error line.
 * stopsTheGame, expectedTypeText and wrongLoadOrderText turn the recorded wrong types into a
 * verdict and its text, and modTitle picks a display name.
 */
#include "game/mod_metadata.h"

#include "game/binary_json.h"
#include "platform/files/paths.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QSet>
#include <QStringDecoder>
#include <algorithm>
#include <charconv>
#include <cmath>

using namespace Qt::StringLiterals;

namespace game {
namespace {

// The 1-based line of a position in the text.
int lineAt(QStringView text, qsizetype at) {
    return int(text.first(std::clamp<qsizetype>(at, 0, text.size())).count(u'\n')) + 1;
}

// A recursive reader of the game's JSON grammar (its text parser, followed
// rule for rule). The first error stops it; every later step gives nothing.
class GameJsonParser {
public:
    explicit GameJsonParser(QStringView text)
        : m_text(text) {}

    // The top level must be an object, with only whitespace or comments before and after it, so
    // text after the closing brace fails even when the object parsed.
    std::optional<QJsonObject> document() {
        skipWhite();
        if (peek() != u'{')
            return fail();
        QJsonObject top = object(0);
        skipWhite();
        if (m_failed || m_at != m_text.size())
            return fail();
        return top;
    }

    int errorLine() const { return lineAt(m_text, m_at); }

private:
    std::nullopt_t fail() {
        m_failed = true;
        return std::nullopt;
    }

    // The game's end-of-text marker is the character 0, so a NUL anywhere but
    // in a comment ends its reading with an error too.
    char16_t peek() const { return m_at < m_text.size() ? m_text[m_at].unicode() : u'\0'; }

    // Does not advance on a mismatch, and once reading has failed every later take fails too, so a
    // chain of takes stops at the first error.
    bool take(char16_t expected) {
        if (m_failed || peek() != expected) {
            fail();
            return false;
        }
        ++m_at;
        return true;
    }

    // Whitespace is space, tab, CR, LF and U+FEFF; a '/' there must open a
    // comment.
    void skipWhite() {
        while (!m_failed && m_at < m_text.size()) {
            const char16_t c = peek();
            if (c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == 0xFEFF) {
                ++m_at;
            } else if (c == u'/') {
                const char16_t second = m_at + 1 < m_text.size() ? m_text[m_at + 1].unicode() : 0;
                if (second == u'/') {
                    // A line comment runs to the newline, which the next pass then skips as
                    // whitespace; with no newline it runs to the end of the text.
                    const qsizetype end = m_text.indexOf(u'\n', m_at + 2);
                    m_at = end < 0 ? m_text.size() : end;
                } else if (second == u'*') {
                    const qsizetype end = m_text.indexOf(u"*/", m_at + 2);
                    if (end < 0)
                        fail();
                    else
                        m_at = end + 2;
                } else {
                    // A '/' that is followed by neither '/' nor '*' is an error.
                    fail();
                }
            } else {
                return;
            }
        }
    }

    // depth: the arrays and objects this value sits in below the top object,
    // itself included when it is one.
    QJsonValue value(int depth) {
        const char16_t c = peek();
        // Nesting is checked before descending, so a document nested too deeply fails without
        // recursing further; a member object of the top object has depth 1.
        if ((c == u'{' || c == u'[') && depth > kMaxMetadataDepth) {
            fail();
            return {};
        }
        if (c == u'{')
            return object(depth);
        if (c == u'[')
            return array(depth);
        if (c == u'"') {
            const std::optional<QString> text = string();
            return text ? QJsonValue(*text) : QJsonValue();
        }
        if (c == u'-' || (c >= u'0' && c <= u'9'))
            return number();
        return word();
    }

    QJsonObject object(int depth) {
        QList<JsonMember> members;
        QSet<QString> keys;
        take(u'{');
        skipWhite();
        if (peek() == u'}') {
            ++m_at;
            return {};
        }
        while (!m_failed) {
            std::optional<QString> key = string();
            skipWhite();
            take(u':');
            skipWhite();
            if (m_failed)
                break;
            QJsonValue member = value(depth + 1);
            if (m_failed)
                break;
            // The game refuses an object that names a key twice.
            const qsizetype known = keys.size();
            keys.insert(*key);
            // An unchanged set size after insert means the key was already there, so {"a":1,"a":2}
            // fails after reading the 2.
            if (keys.size() == known) {
                fail();
                break;
            }
            members.emplaceBack(std::move(*key), std::move(member));
            skipWhite();
            if (peek() == u'}') {
                ++m_at;
                return objectOfMembers(members, RepeatedKey::KeepFirst);
            }
            // Anything but ',' fails here, and after a ',' the loop demands another key, so a
            // trailing comma as in {"a":1,} fails at the '}'.
            take(u',');
            skipWhite();
        }
        return {};
    }

    QJsonArray array(int depth) {
        QJsonArray result;
        take(u'[');
        skipWhite();
        if (peek() == u']') {
            ++m_at;
            return result;
        }
        while (!m_failed) {
            result.append(value(depth + 1));
            skipWhite();
            if (peek() == u']') {
                ++m_at;
                return result;
            }
            take(u',');
            skipWhite();
        }
        return {};
    }

    // Exactly four hex digits, as the game's \\u escape takes.
    std::optional<char16_t> hexUnit() {
        if (m_at + 4 > m_text.size()) {
            fail();
            return std::nullopt;
        }
        char16_t unit = 0;
        for (const QChar c : m_text.sliced(m_at, 4)) {
            // The ASCII bound stops other Unicode digits, which isDigit also accepts, from
            // counting as hex.
            const int digit = c.isDigit() && c.unicode() < 0x80 ? c.unicode() - u'0'
                              : c >= u'a' && c <= u'f'          ? c.unicode() - u'a' + 10
                              : c >= u'A' && c <= u'F'          ? c.unicode() - u'A' + 10
                                                                : -1;
            if (digit < 0) {
                fail();
                return std::nullopt;
            }
            unit = char16_t(unit << 4 | digit);
        }
        m_at += 4;
        return unit;
    }

    std::optional<QString> string() {
        if (!take(u'"'))
            return std::nullopt;
        QString result;
        while (!m_failed) {
            // Running out of text, or meeting a NUL before the closing quote, fails; any other
            // character, control characters included, is kept as it stands.
            if (m_at >= m_text.size() || peek() == u'\0') {
                fail();
                break;
            }
            const QChar c = m_text[m_at++];
            if (c == u'"')
                return result;
            if (c != u'\\') {
                result += c;
                continue;
            }
            // At the end of the text peek gives 0, which falls to the default case and fails.
            const char16_t escape = peek();
            if (m_at < m_text.size())
                ++m_at;
            switch (escape) {
            case u'"':
            case u'\\':
            case u'/':
                result += QChar(escape);
                break;
            case u'b':
                result += u'\b';
                break;
            case u'f':
                result += u'\f';
                break;
            case u'n':
                result += u'\n';
                break;
            case u'r':
                result += u'\r';
                break;
            case u't':
                result += u'\t';
                break;
            case u'u': {
                const std::optional<char16_t> unit = hexUnit();
                if (!unit)
                    break;
                result += QChar(*unit);
                // A lead surrogate must be followed by its trail, escaped.
                if (QChar::isHighSurrogate(*unit)) {
                    take(u'\\');
                    take(u'u');
                    const std::optional<char16_t> trail = m_failed ? std::nullopt : hexUnit();
                    if (trail && QChar::isLowSurrogate(*trail))
                        result += QChar(*trail);
                    else
                        fail();
                }
                break;
            }
            default:
                fail();
            }
        }
        return std::nullopt;
    }

    QJsonValue number() {
        const qsizetype start = m_at;
        auto digits = [this] {
            const qsizetype from = m_at;
            while (peek() >= u'0' && peek() <= u'9')
                ++m_at;
            return m_at - from;
        };
        if (peek() == u'-')
            ++m_at;
        // A leading zero stands alone: in 012 only the 0 is taken, and the 1 then fails wherever a
        // separator is expected.
        if (peek() == u'0') {
            ++m_at;
        } else if (digits() == 0) {
            fail();
            return {};
        }
        bool hasDot = false;
        qsizetype fractionDigits = 0;
        if (peek() == u'.') {
            hasDot = true;
            ++m_at;
            fractionDigits = digits();
        }
        bool hasExponent = false;
        qsizetype exponentDigits = 0;
        if (peek() == u'e' || peek() == u'E') {
            hasExponent = true;
            ++m_at;
            if (peek() == u'+' || peek() == u'-')
                ++m_at;
            exponentDigits = digits();
        }
        QByteArray text = m_text.sliced(start, m_at - start).toLatin1();
        if (!hasDot) {
            // The game reads a number without a point as a 64-bit integer,
            // whole, so an exponent or an overflow is an error.
            bool ok = false;
            const qlonglong integer = text.toLongLong(&ok);
            // For example, 1e5 fails for its exponent, and 9223372036854775808 fails for
            // overflowing qint64.
            if (hasExponent || !ok) {
                fail();
                return {};
            }
            return QJsonValue(qint64(integer));
        }
        if (hasExponent && exponentDigits == 0) {
            fail();
            return {};
        }
        if (fractionDigits == 0)
            text.insert(text.indexOf('.') + 1, '0');
        double result = 0;
        const auto [end, error] = std::from_chars(text.constData(), text.constData() + text.size(),
                                                  result, std::chars_format::general);
        // The whole text must convert, and an out-of-range value such as 1.0e999 fails rather than
        // becoming infinity.
        if (error != std::errc() || end != text.constData() + text.size() ||
            !std::isfinite(result)) {
            fail();
            return {};
        }
        return QJsonValue(result);
    }

    QJsonValue word() {
        for (const auto& [spelling, meaning] :
             {std::pair{u"true", QJsonValue(true)}, std::pair{u"false", QJsonValue(false)},
              std::pair{u"null", QJsonValue(QJsonValue::Null)}}) {
            const QStringView expected(spelling);
            if (m_text.sliced(m_at).startsWith(expected)) {
                m_at += expected.size();
                return meaning;
            }
        }
        fail();
        return {};
    }

    QStringView m_text;
    qsizetype m_at = 0;
    // Set once and never cleared, so nothing after the first error succeeds; m_at then marks where
    // reading stopped, for errorLine.
    bool m_failed = false;
};

// A single non-string item rejects the whole list, while an empty array gives an empty list.
std::optional<QStringList> stringListField(const QJsonValue& value) {
    if (!value.isArray())
        return std::nullopt;
    QStringList list;
    for (const QJsonValue& item : value.toArray()) {
        if (!item.isString())
            return std::nullopt;
        list.append(item.toString());
    }
    return list;
}

} // namespace

// errorLine may be null, and it is written only on failure, so a caller that reuses one must reset
// it itself.
std::optional<QJsonObject> parseGameJsonObject(QByteArrayView text, int* errorLine) {
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString decoded = decoder.decode(text);
    if (decoder.hasError()) {
        // The game stops at the first byte that is not UTF-8; the line of
        // the first replacement character is as near as we get.
        if (errorLine)
            *errorLine = lineAt(decoded, decoded.indexOf(QChar::ReplacementCharacter));
        return std::nullopt;
    }
    GameJsonParser parser(decoded);
    std::optional<QJsonObject> object = parser.document();
    if (!object && errorLine)
        *errorLine = parser.errorLine();
    return object;
}

// Keeps the whole object for later lookups. A key of the wrong type is listed in wrongTypes, in
// the order of the calls below, instead of failing the read.
ModMetadata modMetadataOf(const QJsonObject& object) {
    ModMetadata metadata;
    metadata.object = object;
    // Reads a key that is present with store, which takes the value or says
    // that its type is wrong.
    auto field = [&](const QString& key, const auto& store) {
        if (object.contains(key) && !store(object.value(key)))
            metadata.wrongTypes.append(key);
    };
    auto text = [](auto& target) {
        return [&target](const QJsonValue& value) {
            if (value.isString())
                target = value.toString();
            return value.isString();
        };
    };
    auto names = [](QStringList& target) {
        return [&target](const QJsonValue& value) {
            const std::optional<QStringList> list = stringListField(value);
            if (list)
                target = *list;
            return list.has_value();
        };
    };
    field(u"name"_s, text(metadata.name));
    field(u"friendlyName"_s, text(metadata.friendlyName));
    field(u"author"_s, text(metadata.author));
    field(u"version"_s, text(metadata.version));
    field(u"description"_s, text(metadata.description));
    field(u"link"_s, text(metadata.link));
    field(u"tags"_s, [&](const QJsonValue& value) {
        // A non-string value still overwrites tags, with the empty list split from an empty
        // string; "a||b" gives a and b.
        metadata.tags = value.toString().split(u'|', Qt::SkipEmptyParts);
        return value.isString();
    });
    field(u"priority"_s, [&](const QJsonValue& value) {
        // A non-number sets priority to 0. QJsonValue has a single number type, so the integers
        // the parser reads pass isDouble too.
        metadata.priority = value.toDouble(0);
        return value.isDouble();
    });
    // Anything but an array of strings leaves the list as it was and lists the key as a wrong
    // type.
    field(u"requires"_s, names(metadata.requiredMods));
    field(u"includes"_s, names(metadata.includedMods));
    return metadata;
}

std::optional<ModMetadata> parseModMetadata(QByteArrayView text, int* errorLine) {
    const std::optional<QJsonObject> object = parseGameJsonObject(text, errorLine);
    if (!object)
        return std::nullopt;
    return modMetadataOf(*object);
}

// Only wrong types among kLoadOrderKeys count; other wrong keys are recorded without stopping the
// game.
bool stopsTheGame(const ModMetadata& metadata) {
    for (const QString& key : metadata.wrongTypes)
        if (kLoadOrderKeys.contains(key))
            return true;
    return false;
}

// priority gets the second template, requires and includes get the third, and any other key gets
// the first, with the key filled in for %1.
QString expectedTypeText(const QString& key) {
    static const QString kText = u"“%1”应为文字（用双引号括起）"_s;
    static const QString kNumber = u"“%1”应为数字（不加引号）"_s;
    static const QString kNames = u"“%1”应为MOD名称的列表，如 [\"名称\"]"_s;
    if (key == u"priority"_s)
        return kNumber.arg(key);
    if (key == u"requires"_s || key == u"includes"_s)
        return kNames.arg(key);
    return kText.arg(key);
}

// Follows the order of kLoadOrderKeys rather than the order of keys and drops keys outside it, so
// no matching key gives an empty string.
QString wrongLoadOrderText(const QStringList& keys) {
    QStringList parts;
    for (const QString& key : kLoadOrderKeys)
        if (keys.contains(key))
            parts << expectedTypeText(key);
    return parts.join(u"，"_s);
}

// Only a string friendlyName or name in the raw object counts. Otherwise the title is the file
// name without its last suffix, so my.mod.pak gives my.mod.
QString modTitle(const ModMetadata& metadata, const QString& modPath) {
    for (const char16_t* key : {u"friendlyName", u"name"}) {
        const QJsonValue value = metadata.object.value(QStringView(key));
        if (value.isString())
            return value.toString();
    }
    QString base = QFileInfo(modPath).fileName();
    const qsizetype dot = base.lastIndexOf(u'.');
    if (dot >= 0)
        base.truncate(dot);
    return base;
}

// A path that is not a folder, one that does not exist included, is read as an archive for its
// metadata only.
ModMetadataRead readModMetadata(const QString& modPath) {
    ModMetadataRead read;
    if (!QFileInfo(modPath).isDir()) {
        read.sourceFile = modPath;
        const PakArchive archive = readPakFile(modPath, PakPart::MetadataOnly);
        if (!archive.ok()) {
            read.problem = MetadataProblem::ArchiveBroken;
            read.archiveError = archive.error;
            return read;
        }
        read.metadata = modMetadataOf(archive.metadata);
        return read;
    }
    // Only the first name in kMetadataFileNames that exists as a file is read, even if reading it
    // then fails.
    for (const QString& name : kMetadataFileNames) {
        const QString path = files::join(modPath, name);
        if (!QFileInfo(path).isFile())
            continue;
        read.sourceFile = path;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxMetadataFileBytes) {
            read.problem = MetadataProblem::FileUnreadable;
            return read;
        }
        const std::optional<ModMetadata> metadata =
            parseModMetadata(file.readAll(), &read.errorLine);
        if (!metadata) {
            read.problem = MetadataProblem::NotGameJson;
            return read;
        }
        read.errorLine = 0;
        read.metadata = *metadata;
        return read;
    }
    // A folder with no metadata file returns the read as constructed, with no source file and no
    // problem set here.
    return read;
}

} // namespace game
