#pragma once

#include <QString>

namespace game {

// Whether a one-time reminder flag read from option.ini says the reminder was
// shown: the text read as a decimal number, where 0 and a text that is no
// number (the empty text included) mean not yet.
bool reminderShown(const QString& storedText);

} // namespace game
