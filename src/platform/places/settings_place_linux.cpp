/*
 * Finds the per-user settings folder on Linux: an absolute XDG_CONFIG_HOME, else $HOME/.config,
 * with quillmere appended.
 */
#include "platform/places/settings_place.h"

#include <cstdlib>

namespace places {

namespace {

std::filesystem::path environmentPath(const char* name) {
    const char* value = std::getenv(name);
    // An unset variable gives an empty path, which is neither absolute nor non-empty.
    return value ? std::filesystem::path(value) : std::filesystem::path();
}

} // namespace

// XDG: a relative XDG_CONFIG_HOME is invalid and ignored.
std::filesystem::path userSettingsFolder() {
    const auto configHome = environmentPath("XDG_CONFIG_HOME");
    if (configHome.is_absolute())
        return configHome / "quillmere";
    const auto home = environmentPath("HOME");
    // With neither variable usable, the empty path means no folder.
    if (home.empty())
        return {};
    return home / ".config" / "quillmere";
}

} // namespace places
