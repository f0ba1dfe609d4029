#pragma once

#include "config/control_setting.h"

#include <QString>

class QCheckBox;

// A check box restored from and saved as a check digit (see config/check_digit.h).
namespace checkdigit {

// Sets box from a stored text; a text that cannot be applied leaves the box as
// it is. A greyed box can be set only this way: the user's clicks give
// ticked or clear, never greyed again.
void apply(QCheckBox* box, const QString& storedText);

QString of(const QCheckBox* box);
bool isOn(const QCheckBox* box);

// The setting of key, held in box: restored with apply, saved with of.
config::ControlSetting setting(const config::OptionKey& key, QCheckBox* box);

} // namespace checkdigit
