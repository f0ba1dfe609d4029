#pragma once

#include "game/game_folder.h"

#include <QString>

// The game folder a panel under test is given, set by the test as the player
// sets the bar's box: each assignment is a folder chosen (the placeholder:
// none), read at once, as the window's picker does. Reads back as that text.
class ChosenGameFolder {
public:
    ChosenGameFolder& operator=(const QString& text) {
        model.setText(text);
        return *this;
    }
    operator QString() const { return model.text(); }

    game::GameFolder model;
};
