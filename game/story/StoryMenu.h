#pragma once
#include "engine/core/Component.h"

namespace Engine {
class Button;
class Flowchart;
class Object;
class StoryMusic;
}  // namespace Engine
class UITransition;

// A story scene's way out: its Menu button and the back key lead to the main menu at any time,
// also while the scene fader covers the screen (an episode that changes scene at once would
// otherwise keep the player under the wipe for ever). While a fade runs, a copy of the button
// shows on `overFade`, a canvas above the fader. Leaving stops the episode, so that nothing it
// does under the wipe (a scene change of its own) takes the fade over; it happens once.
class StoryMenu : public Engine::Component {
 public:
  Engine::Button* button = nullptr;
  Engine::Object* overFade = nullptr;
  Engine::Button* overFadeButton = nullptr;
  UITransition* fader = nullptr;
  Engine::Flowchart* flowchart = nullptr;
  Engine::StoryMusic* music = nullptr;

  void Leave();
  bool leaving() const { return leaving_; }

  void Start() override;
  void Update() override;
  // Reads the back key and the fader's tween only: both wake the clock.
  bool WaitsForChange() const override { return true; }

 private:
  bool leaving_ = false;
};
