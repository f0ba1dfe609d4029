#pragma once

#include "config/control_setting.h"
#include "game/game_folder.h"
#include "platform/places/program_places.h"

#include <QFrame>
#include <functional>

class Dialogs;
class Processes;
class FileSystem;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

// The bottom bar (Frame3): the server box, the game folder with its picker,
// the two launch options, and the buttons that open the game folder, start
// the chat tool and start the game. The game folder box shows the model the
// window owns; the picker and the saved setting change it.
class GameBar : public QFrame, public config::SettingsOwner {
    Q_OBJECT
public:
    GameBar(Dialogs& dialogs, Processes& processes, FileSystem& fileSystem, SavedSettings& settings,
            const places::ProgramPlaces& places, const QString& probeHost,
            game::GameFolder& gameFolder, QWidget* parent = nullptr);

    // Enables the chat-tool button when the tool lies in the program folder;
    // a tool added later needs a restart.
    void enableChatToolWhenPresent();

    QString serverText() const;
    void setServerText(const QString& text);
    // The GameFolder, or game::kFolderPlaceholder while none is chosen.
    QString gameFolder() const;
    // A folder as the box or option.ini holds it (the placeholder: none).
    void setGameFolder(const QString& folder);

    // Server, GamePath, LowerPriority and Opengl.
    QList<config::ControlSetting> controlSettings() override;

    // Runs after the check before launch and before the game starts; the
    // game starts only when it gives true.
    using BeforeLaunch = std::function<bool(const game::Installation&)>;
    void setBeforeLaunch(BeforeLaunch beforeLaunch) { m_beforeLaunch = std::move(beforeLaunch); }

    QCheckBox* lowerPriorityBox() const { return m_lowerPriorityBox; }
    QCheckBox* openGlBox() const { return m_openGlBox; }

private:
    void createControls();
    void connectControls();

    void chooseGameFolder();
    void openGameFolder();
    void launchGame();
    void startChatTool();
    // Shows the model's folder, and greys the OpenGL option for today's game.
    void showGameFolder();
    void remindOfMissingFont(const game::Installation& installation);
    void remindOfSecuritySoftware();
    QString chatToolPath() const;

    Dialogs& m_dialogs;
    Processes& m_processes;
    FileSystem& m_files;
    SavedSettings& m_settings;
    places::ProgramPlaces m_places;
    QString m_probeHost;
    game::GameFolder& m_gameFolder;
    BeforeLaunch m_beforeLaunch;

    QComboBox* m_serverBox = nullptr;
    QLineEdit* m_gameFolderBox = nullptr;
    QPushButton* m_pickFolderButton = nullptr;
    QCheckBox* m_lowerPriorityBox = nullptr;
    QCheckBox* m_openGlBox = nullptr;
    QPushButton* m_openFolderButton = nullptr;
    QPushButton* m_chatToolButton = nullptr;
    QPushButton* m_launchButton = nullptr;
};
