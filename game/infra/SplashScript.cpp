#include "game/infra/SplashScript.h"

#include "engine/core/Runtime.h"

void SplashScript::Start() { StartRoutine(WaitThenLoad()); }

Engine::Routine SplashScript::WaitThenLoad() {
  co_await Engine::Wait(WaitSeconds);
  runtime().LoadScene("mainMenu");
}
