#pragma once

#include <QString>

class QCheckBox;

// A check box restored from and saved as a check digit (see app/check_digit.h).
namespace checkdigit {

// Sets box from a stored text; a text that cannot be applied leaves the box as
// it is. A greyed box can be set only this way: the user's clicks give
// ticked or clear, never greyed again.
void apply(QCheckBox* box, const QString& storedText);

QString of(const QCheckBox* box);
bool isOn(const QCheckBox* box);

} // namespace checkdigit
