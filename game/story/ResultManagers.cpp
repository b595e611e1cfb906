/*
 * Runs the screens shown when an episode ends. The game-over screen schedules its steps with
 * timers, and a routine polls for a network before it offers one of two replay buttons. The
 * success screen shows both its buttons after one delay, while a separate component sets the scene
 * name its loader will open. The current scene name in the preferences drives both the advert
 * choice and the episode list.
 */
#include "game/story/ResultManagers.h"

#include "engine/ads/VideoAdNetwork.h"
#include "engine/core/Runtime.h"
#include "engine/prefs/Prefs.h"
#include "game/shared/ConfigController.h"
#include "game/shared/Timer.h"
#include "game/infra/AdNetworkController.h"
#include "game/infra/Reachability.h"
#include "game/infra/VideoAdNetworkController.h"
#include "game/story/LoadLevelScript.h"
#include "game/story/StoryFlags.h"
#include "game/story/StoryKeys.h"

namespace {
void Show(Engine::Button* b) {
  if (b) b->gameObject().SetActive(true);
}
}  // namespace

bool GameOverManager::HasInternetConnection() const { return Reachability::IsReachable(); }

void GameOverManager::Start() {
  // Remembered for CheckConnection, which sets up the second advert network itself when the screen
  // opened offline.
  hasInternetFirst = HasInternetConnection();
  if (hasInternetFirst) Timer::Schedule(*this, 0.5, [this] { RequestBanner(); });
  Timer::Schedule(*this, 3, [this] { StartRoutine(CheckConnection()); });
  Timer::Schedule(*this, 3, [this] { Show(btnMainMenu); });
}

Engine::Routine GameOverManager::CheckConnection() {
  while (!HasInternetConnection()) {
    if (internetInfo) internetInfo->SetText(NoInternetText);
    co_await Engine::Wait(2);
  }
  // The loop above ends on the first successful check, so a network is there by now, even if it
  // was missing at the start.
  if (!hasInternetFirst) {
    std::string gameId = AdUnitIds::Trim(ConfigController::Config().adUnitIds.videoNetworkGameId);
    Engine::SecondAdNetwork(runtime()).Initialize(gameId, false, VideoAdNetworkController::instance);
  }
  if (internetInfo) internetInfo->SetText("");
  Engine::Prefs& prefs = runtime().prefs();
  std::string scene = prefs.GetString(StoryKeys::CurrentSceneName, StoryKeys::DefaultScene);
  bool removed = StoryFlags::AdsRemoved(prefs, scene);
  // One replay button is shown, not both; without a controller or a loaded video the ordinary one
  // appears.
  if (!removed && AdNetworkController::instance && AdNetworkController::instance->IsRewardedLoaded())
    Show(btnPlayRewardedAgain);
  else
    Show(btnPlayAgain);
}

void GameOverManager::OnDestroy() {
  // Its delayed calls are routines of this component and end with it.
  if (AdNetworkController::instance) AdNetworkController::instance->DestroyBannerSquare();
}

void GameSuccessManager::Start() {
  Timer::Schedule(*this, 2, [this] {
    Show(btnPlayAgain);
    Show(btnMainMenu);
  });
}

const char* GameSuccessPlayAgain::ListFor(const std::string& sceneName) {
  // Compares the first six characters: "scenep3" gives the prologue list, "scene12" the other, and
  // a shorter name such as "scene" simply compares unequal.
  return sceneName.compare(0, 6, "scenep") == 0 ? "selectEpisodeProlog" : "selectEpisode";
}

void GameSuccessPlayAgain::Start() {
  if (!loader) loader = gameObject().GetComponent<LoadLevelScript>();
  if (!loader) loader = LoadLevelScript::instance;
  if (!loader) return;
  loader->levelName =
      ListFor(runtime().prefs().GetString(StoryKeys::CurrentSceneName, StoryKeys::DefaultScene));
}
