#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <cmath>

// Whether two JSON values say the same: Qt keeps no difference between 2 and
// 2.0, and the game's double may be -0 or NaN, so numbers compare by value
// (a NaN equal to a NaN, an integer as an integer).
inline bool sameJson(const QJsonValue& a, const QJsonValue& b) {
    if (a.type() != b.type())
        return false;
    switch (a.type()) {
    case QJsonValue::Double: {
        const bool aWhole = a.toInteger(1) == a.toInteger(2);
        const bool bWhole = b.toInteger(1) == b.toInteger(2);
        if (aWhole && bWhole)
            return a.toInteger() == b.toInteger();
        const double x = a.toDouble(), y = b.toDouble();
        return x == y || (std::isnan(x) && std::isnan(y));
    }
    case QJsonValue::Array: {
        const QJsonArray left = a.toArray(), right = b.toArray();
        if (left.size() != right.size())
            return false;
        for (qsizetype i = 0; i < left.size(); ++i)
            if (!sameJson(left[i], right[i]))
                return false;
        return true;
    }
    case QJsonValue::Object: {
        const QJsonObject left = a.toObject(), right = b.toObject();
        if (left.keys() != right.keys())
            return false;
        for (auto it = left.begin(); it != left.end(); ++it)
            if (!sameJson(it.value(), right.value(it.key())))
                return false;
        return true;
    }
    default:
        return a == b;
    }
}

// Whether every key and string is well-formed UTF-16 (a JSON text may spell a
// lone surrogate, which UTF-8 cannot carry into an archive).
inline bool wellFormedText(const QJsonValue& value) {
    if (value.isString())
        return QStringView(value.toString()).isValidUtf16();
    if (value.isArray()) {
        for (const QJsonValue& item : value.toArray())
            if (!wellFormedText(item))
                return false;
    }
    if (value.isObject()) {
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it)
            if (!QStringView(it.key()).isValidUtf16() || !wellFormedText(it.value()))
                return false;
    }
    return true;
}

// Whether a key or string opens with U+FEFF. Qt's JSON reader drops that
// character there (its UTF-8 decoding takes it for a byte order mark); the
// game keeps it, so Qt's reading says nothing of such a text.
inline bool hasStringOpeningWithByteOrderMark(const QJsonValue& value) {
    const auto opensWithMark = [](const QString& text) { return text.startsWith(QChar(0xFEFF)); };
    if (value.isString())
        return opensWithMark(value.toString());
    if (value.isArray()) {
        for (const QJsonValue& item : value.toArray())
            if (hasStringOpeningWithByteOrderMark(item))
                return true;
    }
    if (value.isObject()) {
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it)
            if (opensWithMark(it.key()) || hasStringOpeningWithByteOrderMark(it.value()))
                return true;
    }
    return false;
}
