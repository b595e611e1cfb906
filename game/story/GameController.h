#pragma once
#include <string>

#include "game/infra/BaseController.h"

// The episode scene's controller, called by the story data: banners, interstitials, and the
// spend operations that answer 1 (paid) or 0 (refused: a toast and that currency's shop).
class GameController : public BaseController {
 public:
  bool showBanner = false;

  void RequestBanner();
  // Unless the episode's adverts were removed: the first network's interstitial, else the
  // second network's.
  void ShowInterstitial();
  // Coins by type: 1..6 the outfits of GameConfig, 10, 15, ..., 50 themselves, else 100000.
  int CoinUse(int type);
  int DiamondUse(int amount);
  int KeyUse(int amount);
  static int CoinPriceOf(int type);
  int CurrentEpisode() const;
  int LevelsPerEpisode() const;
  int MaxUnlockedWorld() const;
  void ToastMsg(const std::string& msg);

  void Start() override;

 private:
  int Spend(int currency, int amount, const char* shortToast);
};

// The main menu's part of the story: a start there forgets the block an episode would resume at.
class MainMenuManager : public Engine::Component {
 public:
  void Start() override;
};

// The other story line's scene: the back key leads to its episode list.
class RavoGameManager : public Engine::Component {
 public:
  static constexpr const char* EpisodeList = "selectEpisodeRavo";
  void Update() override;
};
