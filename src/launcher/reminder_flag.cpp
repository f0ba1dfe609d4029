/*
 * Reads the trimmed text as a double; only a finite nonzero number means shown.
 */
#include "launcher/reminder_flag.h"

#include <cmath>

namespace game {

bool reminderShown(const QString& storedText) {
    bool isNumber = false;
    const double value = storedText.trimmed().toDouble(&isNumber);
    return isNumber && std::isfinite(value) && value != 0;
}

} // namespace game
