/*
 * Converts between a check box's state and its stored digit. stateOf reads loosely and rejects
 * anything outside 0 to 2, and digitOf maps a state back.
 */
#include "config/check_digit.h"

#include <cmath>

namespace checkdigit {

std::optional<Qt::CheckState> stateOf(const QString& text) {
    bool isNumber = false;
    const double value = text.trimmed().toDouble(&isNumber);
    if (!isNumber || !std::isfinite(value))
        return std::nullopt;
    // The default rounding mode sends halves to the even neighbour.
    const double whole = std::nearbyint(value);
    // "1.5" rounds to 2 (greyed), "2.5" to 2, "3.5" to 4 (rejected), and "-0.4" to -0, which
    // equals 0.
    if (whole == 0)
        return Qt::Unchecked;
    if (whole == 1)
        return Qt::Checked;
    if (whole == 2)
        return Qt::PartiallyChecked;
    return std::nullopt;
}

// Any state other than ticked or greyed is written as "0".
QString digitOf(Qt::CheckState state) {
    switch (state) {
    case Qt::Checked:
        return QStringLiteral("1");
    case Qt::PartiallyChecked:
        return QStringLiteral("2");
    case Qt::Unchecked:
        break;
    }
    return QStringLiteral("0");
}

} // namespace checkdigit
