#include "game/infra/SplashScript.h"

#include <algorithm>

#include "engine/core/Runtime.h"
#include "game/infra/UITransition.h"

void SplashScript::Start() { StartRoutine(WaitThenLoad()); }

Engine::Routine SplashScript::WaitThenLoad() {
  // Covering takes the wipe and then the loading picture, one fader time unit each.
  UITransition* fader = runtime().FindFirst<UITransition>();
  double cover = fader ? 2.0 * fader->baseAnimationDuration : 0;
  co_await Engine::Wait(std::max(0.0, WaitSeconds - cover));
  if (UITransition* now = runtime().FindFirst<UITransition>())
    now->FadeOut("mainMenu");
  else
    runtime().LoadScene("mainMenu");
}
