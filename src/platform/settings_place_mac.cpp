/*
 * Builds the macOS settings folder under HOME's Library/Application Support; it is empty when HOME
 * is unset or blank.
 */
#include "platform/settings_place.h"

#include <cstdlib>

namespace settingsplace {

std::filesystem::path userSettingsFolder() {
    const char* home = std::getenv("HOME");
    if (!home || !*home)
        return {};
    return std::filesystem::path(home) / "Library" / "Application Support" / "Quillmere";
}

} // namespace settingsplace
