#include "game/game_installation.h"

namespace game {

// Only Windows keeps a registry.
QString registeredInstallLocation() {
    return QString();
}

QString registeredGogLocation() {
    return QString();
}

QString registeredSteamFolder() {
    return QString();
}

} // namespace game
