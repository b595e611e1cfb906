#pragma once
#include "game/economy/YesNoDialog.h"

// "Quit the game?": yes quits the application (every component's quit step runs, then the
// preferences are saved); no closes the dialog.
class QuitGameDialog : public YesNoDialog {
 protected:
  Engine::Routine SetUp() override;
};
