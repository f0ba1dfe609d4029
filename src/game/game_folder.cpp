/*
 * Keeps the chosen game folder and the Installation read from it in step: every change made
 * through setText or setFolder rereads the installation before changed() is emitted, so anything
 * listening already sees the new one.
 */
#include "game/game_folder.h"

#include "platform/desktop/dialogs.h"

namespace game {

GameFolder::GameFolder(QObject* parent)
    : QObject(parent) {}

QString GameFolder::text() const {
    return m_folder.value_or(kFolderPlaceholder);
}

void GameFolder::setText(const QString& text) {
    // Text equal to the placeholder means no folder, so saving text() and passing it back here
    // restores the unchosen state.
    setFolder(text == kFolderPlaceholder ? std::nullopt : std::optional<QString>(text));
}

void GameFolder::setFolder(const std::optional<QString>& folder) {
    if (folder == m_folder)
        return;
    m_folder = folder;
    reread();
    emit changed();
}

std::optional<Installation> GameFolder::installationOrAsk(Dialogs& dialogs) const {
    if (!m_installation)
        dialogs.ShowMessage(kChooseFolderFirst);
    return m_installation;
}

Layout GameFolder::layoutOr(Layout fallback) const {
    return m_installation ? m_installation->layout() : fallback;
}

void GameFolder::reread() {
    if (m_folder)
        m_installation = Installation::read(*m_folder);
    else
        m_installation.reset();
}

} // namespace game
