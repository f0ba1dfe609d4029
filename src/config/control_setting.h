#pragma once

#include "config/option_keys.h"
#include "config/saved_settings.h"

#include <QList>
#include <functional>

namespace config {

// A key of option.ini whose value lives in a control while the program runs:
// the control's owner restores it at start-up and writes it back at closing.
struct ControlSetting {
    const OptionKey* key = nullptr;
    std::function<void(const SavedSettings&)> load;
    std::function<void(SavedSettings&)> save;
};

// A panel or bar that holds settings in its controls. The window that owns
// the order of start-up and closing calls each setting's load and save.
class SettingsOwner {
public:
    virtual ~SettingsOwner() = default;
    virtual QList<ControlSetting> controlSettings() = 0;
};

} // namespace config
