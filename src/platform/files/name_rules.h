#pragma once

#include <QString>
#include <QStringView>

namespace files {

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

// The device names Windows keeps in every folder: CON, PRN, AUX, NUL,
// COM0-COM9 and LPT0-LPT9 (also with a superscript 1, 2 or 3), in any case
// and whatever extension follows ("nul.txt" and "Con .log" are the devices
// too). A file of such a name cannot be made on Windows, and a MOD archive
// holding one would install differently there.
inline bool isWindowsDeviceName(QStringView name) {
    QStringView base = name.left(name.indexOf(u'.') < 0 ? name.size() : name.indexOf(u'.'));
    while (base.endsWith(u' '))
        base.chop(1);
    const auto is = [&base](QStringView word) {
        return base.compare(word, Qt::CaseInsensitive) == 0;
    };
    if (is(u"CON") || is(u"PRN") || is(u"AUX") || is(u"NUL"))
        return true;
    if (base.size() != 4 || !(base.startsWith(u"COM", Qt::CaseInsensitive) ||
                              base.startsWith(u"LPT", Qt::CaseInsensitive)))
        return false;
    const char16_t last = base[3].unicode();
    return (last >= u'0' && last <= u'9') || last == u'\u00B9' || last == u'\u00B2' ||
           last == u'\u00B3';
}

// Windows drops a trailing dot or space from a name it stores, so such a name
// would come out as another one.
inline bool endsInDotOrSpace(QStringView name) {
    return name.endsWith(u'.') || name.endsWith(u' ');
}

// The one rule for a name that the program makes from outside input (a MOD
// installed from an archive, each part of an archive entry's path): a name of
// its own on every system, stored as given. Not empty, not "." or "..", no
// separator or colon (a drive or a Windows stream), no device name of
// Windows, no trailing dot or space.
inline bool isPortableEntryName(QStringView name) {
    return !name.isEmpty() && !isDotName(name) && !holdsPathSeparator(name) &&
           !name.contains(u':') && !isWindowsDeviceName(name) && !endsInDotOrSpace(name);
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

} // namespace files
