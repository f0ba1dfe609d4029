#include "ui/check_digit_box.h"

#include "config/check_digit.h"

#include <QCheckBox>

namespace checkdigit {

void apply(QCheckBox* box, const QString& storedText) {
    const std::optional<Qt::CheckState> state = stateOf(storedText);
    if (!state)
        return;
    // Showing the greyed state makes a Qt box cycle through three states on
    // clicks; it drops back to two as soon as the user leaves the grey.
    if (*state == Qt::PartiallyChecked) {
        box->setTristate(true);
        QObject::connect(box, &QCheckBox::stateChanged, box, [box](int changed) {
            if (changed != Qt::PartiallyChecked)
                box->setTristate(false);
        });
    }
    box->setCheckState(*state);
}

QString of(const QCheckBox* box) {
    return digitOf(box->checkState());
}

bool isOn(const QCheckBox* box) {
    return isOn(box->checkState());
}

config::ControlSetting setting(const config::OptionKey& key, QCheckBox* box) {
    return {&key, [&key, box](const SavedSettings& settings) { apply(box, settings.read(key)); },
            [&key, box](SavedSettings& settings) { settings.write(key, of(box)); }};
}

} // namespace checkdigit
