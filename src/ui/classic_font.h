#pragma once

#include <QFont>
#include <QStringList>

namespace ui {

// "宋体" at the given size, the font the interface is drawn in. Where it is
// not installed (Linux), a CJK font of the same role stands in, so Chinese
// and Latin text come from one font.
inline QFont classicFont(qreal pointSize) {
    QFont font;
    font.setFamilies({QStringLiteral("宋体"), QStringLiteral("SimSun"),
                      QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Noto Sans CJK")});
    font.setPointSizeF(pointSize);
    return font;
}

} // namespace ui
