/*
 * Runs the map entry that leads to the other story line. Start takes world and sub-world from the
 * entry's place in the object tree and connects the button. An accepted tap records the choice in
 * GameState and the prefs, then moves to OtherStoryScene, through the fader if there is one. No
 * lock or payment is checked.
 */
#include "game/story/WorldItemOpen.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/prefs/Prefs.h"
#include "game/shared/Toast.h"
#include "game/infra/LocalizedText.h"
#include "game/infra/UITransition.h"
#include "game/story/GameState.h"
#include "game/story/StoryKeys.h"

void WorldItemOpen::Start() {
  Engine::Object* parent = gameObject().parent();
  Engine::Object* grandparent = parent ? parent->parent() : nullptr;
  world = grandparent ? grandparent->siblingIndex() : 0;
  subWorld = gameObject().siblingIndex();
  Engine::Ref<WorldItemOpen> self = this;
  if (button) connection_ = button->onClick.Connect([self] {
    if (self) self->OnButtonClick();
  });
}

void WorldItemOpen::OnButtonClick() {
  // Looked up on each tap, so no pointer to the fader is kept between taps.
  UITransition* fader = runtime().FindFirst<UITransition>();
  if (fader && fader->isFading()) return;
  if (world == 5) {
    Engine::Log::Info("episode map: the store page of the other story line is not part of this game");
    return;
  }
  // Tested before the sprite, GameState or the prefs change, so a refused tap leaves the map as it
  // was.
  if (!runtime().scenes().Has(OtherStoryScene)) {
    if (Toast::instance)
      Toast::instance->ShowMessage(LocalizedText::Lookup("story_not_available", "Episode is not available yet."), 2,
                                   ToastType::toast_Default);
    return;
  }
  if (play && playLoading) play->sprite = playLoading;
  GameState::currentWorld = world;
  GameState::currentSubWorld = subWorld;
  GameState::currentSubWorldName = subWorldName ? subWorldName->text() : "";
  runtime().prefs().SetInt(StoryKeys::CurrentWorld, world);
  if (fader)
    fader->FadeOut(OtherStoryScene);
  else
    runtime().LoadScene(OtherStoryScene);
}
