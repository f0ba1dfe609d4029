#pragma once

#include "config/option_keys.h"
#include "game/game_installation.h"

#include <QObject>
#include <QString>
#include <optional>

class Dialogs;

namespace game {

// The game-folder box shows this text, and GamePath in option.ini holds it,
// while no folder is chosen.
inline const QString& kFolderPlaceholder = config::kGamePath.defaultValue;

// The game folder the player chose, and the installation read from it. The
// main window owns one; the bar's picker and the saved setting change it, and
// the panels read it. The installation is read when the folder changes and
// again when reread() is asked: after an operation of the program changed the
// folder, or where a panel must see what changed outside the program.
class GameFolder : public QObject {
    Q_OBJECT
public:
    explicit GameFolder(QObject* parent = nullptr);

    // Nothing while no folder is chosen.
    const std::optional<QString>& folder() const { return m_folder; }
    bool isChosen() const { return m_folder.has_value(); }
    // The folder as the box shows it and option.ini keeps it: the folder, or
    // the placeholder while none is chosen.
    QString text() const;
    // Takes the text of the box or of GamePath, where the placeholder stands
    // for no folder.
    void setText(const QString& text);
    // Another folder, or none: read at once and announced by changed(). The
    // same folder again changes nothing.
    void setFolder(const std::optional<QString>& folder);

    // The installation of the chosen folder as last read; nothing while no
    // folder is chosen.
    const std::optional<Installation>& installation() const { return m_installation; }
    // The installation when a folder is chosen; otherwise tells the player to
    // choose one first and gives nothing.
    std::optional<Installation> installationOrAsk(Dialogs& dialogs) const;
    // The chosen folder's layout, or the fallback while none is chosen.
    Layout layoutOr(Layout fallback) const;

    // Reads the installation of the chosen folder again.
    void reread();

signals:
    // Another folder was chosen (or none); the installation is read already.
    void changed();

private:
    std::optional<QString> m_folder;
    std::optional<Installation> m_installation;
};

} // namespace game
