/*
 * Builds the macOS settings folder under $HOME/Library/Application Support; an unset or empty HOME
 * gives an empty path.
 */
#include "platform/places/settings_place.h"

#include <cstdlib>

namespace places {

std::filesystem::path userSettingsFolder() {
    const char* home = std::getenv("HOME");
    if (!home || !*home)
        return {};
    return std::filesystem::path(home) / "Library" / "Application Support" / "Quillmere";
}

} // namespace places
