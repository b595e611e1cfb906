#pragma once
#include "engine/core/Component.h"
#include "engine/routine/Routine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"

class LoadLevelScript;

// The game-over screen: the main-menu button after 3 s; from 3 s on it waits for a network
// (checking every 2 s, saying so), then offers the rewarded replay when the episode's adverts
// are not removed and a video is loaded, else the ordinary replay.
class GameOverManager : public Engine::Component {
 public:
  static constexpr const char* NoInternetText = "Aktifkan internet untuk Coba Lagi.";

  Engine::Button* btnPlayRewardedAgain = nullptr;
  Engine::Button* btnPlayAgain = nullptr;
  Engine::Button* btnMainMenu = nullptr;
  Engine::Label* internetInfo = nullptr;
  bool hasInternetFirst = false;

  bool HasInternetConnection() const;
  void RequestBanner() {}

  void Start() override;
  void OnDestroy() override;

 private:
  Engine::Routine CheckConnection();
};

// The success screen: its buttons 2 s after it starts.
class GameSuccessManager : public Engine::Component {
 public:
  Engine::Button* btnPlayAgain = nullptr;
  Engine::Button* btnMainMenu = nullptr;
  void Start() override;
};

// Points the success screen's loader at the right episode list: prologue episodes ("scenep…")
// go back to "selectEpisodeProlog", every other one (short names too) to "selectEpisode".
class GameSuccessPlayAgain : public Engine::Component {
 public:
  LoadLevelScript* loader = nullptr;
  static const char* ListFor(const std::string& sceneName);
  void Start() override;
};
