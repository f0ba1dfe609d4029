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

} // namespace names
