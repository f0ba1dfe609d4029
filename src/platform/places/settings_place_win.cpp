#include "platform/places/settings_place.h"

#include <cstdlib>

namespace places {

// %APPDATA% is the roaming profile folder, set for every logged-on user.
std::filesystem::path userSettingsFolder() {
    const wchar_t* appData = _wgetenv(L"APPDATA");
    if (!appData || !*appData)
        return {};
    return std::filesystem::path(appData) / L"Quillmere";
}

} // namespace places
