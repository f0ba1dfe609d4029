#pragma once

#include <QString>
#include <QStringView>

namespace names {

// The eight characters that the program refuses in a name the user types for
// a folder: \ / : * " < > |. The question mark is deliberately allowed.
inline bool holdsForbiddenCharacter(QStringView name) {
    constexpr QStringView forbidden = u"\\/:*\"<>|";
    for (const QChar c : name)
        if (forbidden.contains(c))
            return true;
    return false;
}

// The characters Windows refuses in a file name beyond those eight: "?" and
// the control characters (0 to 31). A name that must become a folder on every
// system refuses these too.
inline bool holdsWindowsRefusedCharacter(QStringView name) {
    for (const QChar c : name)
        if (c == u'?' || c.unicode() < 0x20)
            return true;
    return false;
}

// "." and ".." name the folder itself and the one above it, never a new
// entry of their own.
inline bool isDotName(QStringView name) {
    return name == u"." || name == u"..";
}

// "\" or "/": a file name holding either would lead into another folder.
inline bool holdsPathSeparator(QStringView name) {
    return name.contains(u'\\') || name.contains(u'/');
}

// Whether an entry of this name is hidden by its name alone, and so left out
// of every listing: on Linux a name starting with "."; on Windows only
// attributes hide, so no name does.
inline bool isHiddenName(QStringView name) {
#ifdef Q_OS_WIN
    Q_UNUSED(name);
    return false;
#else
    return name.startsWith(u'.');
#endif
}

} // namespace names
