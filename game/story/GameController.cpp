/*
 * Runs the episode scene's side services for the story data: banner, interstitials, and purchases
 * in three currencies. CoinUse, DiamondUse and KeyUse all end in Spend, which refuses a negative
 * amount, then checks the balance, then debits, so nothing is taken on a refusal. CoinUse differs
 * from the other two in that its argument is an item type, turned into a price by CoinPriceOf
 * first. Two small components for other scenes sit at the end, one clearing the resume block and
 * one handling the back key.
 */
#include "game/story/GameController.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/input/InputSystem.h"
#include "engine/prefs/Prefs.h"
#include "game/shared/ConfigController.h"
#include "game/economy/CurrencyController.h"
#include "game/economy/DialogController.h"
#include "game/shared/Timer.h"
#include "game/shared/Toast.h"
#include "game/infra/AdNetworkController.h"
#include "game/infra/VideoAdNetworkController.h"
#include "game/shared/Currency.h"
#include "game/story/EpisodeProgress.h"
#include "game/story/StoryFlags.h"
#include "game/story/StoryKeys.h"

void GameController::Start() {
  BaseController::Start();
  if (showBanner)
    Timer::Schedule(*this, 0.5, [this] { RequestBanner(); });
  else if (AdNetworkController::instance)
    AdNetworkController::instance->DestroyBanner();
}

void GameController::RequestBanner() {
  if (AdNetworkController::instance) AdNetworkController::instance->RequestBanner();
}

void GameController::ShowInterstitial() {
  Engine::Prefs& prefs = runtime().prefs();
  std::string scene = prefs.GetString(StoryKeys::CurrentSceneName, StoryKeys::DefaultScene);
  // The removal is looked up for the stored current scene, so one episode can be free of adverts
  // while another still shows them.
  if (StoryFlags::AdsRemoved(prefs, scene)) return;
  bool shown = AdNetworkController::instance && AdNetworkController::instance->ShowInterstitial();
  if (!shown && VideoAdNetworkController::instance) VideoAdNetworkController::instance->ShowNetworkInterstitial();
}

// Turns an item type into coins. Types 1 to 6 read the config, so their prices can change there;
// 25 passes the range and step test and costs 25; 12 and 55 fail it and cost 100000, a price high
// enough that a mistyped type is normally refused for lack of balance.
int GameController::CoinPriceOf(int type) {
  const GameConfig& c = ConfigController::Config();
  switch (type) {
    case 1:
      return c.youBeachshirtCost;
    case 2:
      return c.youSwimsuitCost;
    case 3:
      return c.kaliaBikiniCost;
    case 4:
      return c.kaliaSwimsuitCost;
    case 5:
      return c.youCoupleshirtCost;
    case 6:
      return c.youRingCost;
    default:
      break;
  }
  if (type >= 10 && type <= 50 && type % 5 == 0) return type;
  return 100000;
}

int GameController::Spend(int currency, int amount, const char* shortToast) {
  if (amount < 0) {
    // A negative price would pay the player: the story data is wrong.
    Engine::Log::Error("GameController: refused to spend {} of currency {}", amount, currency);
    return 0;
  }
  if (CurrencyController::GetBalance(currency) < amount) {
    ToastMsg(shortToast);
    DialogType shop = currency == Currency::Coin      ? DialogType::Shop
                      : currency == Currency::Diamond ? DialogType::ShopDiamond
                                                      : DialogType::ShopKey;
    if (DialogController::instance) DialogController::instance->ShowDialog(shop, DialogShow::REPLACE_CURRENT);
    return 0;
  }
  // The debit can still fail after the balance check; that answers 0 as well, but without the
  // toast and shop above.
  return CurrencyController::DebitBalance(currency, amount) ? 1 : 0;
}

int GameController::CoinUse(int type) { return Spend(Currency::Coin, CoinPriceOf(type), "Balance is not enough."); }
int GameController::DiamondUse(int amount) { return Spend(Currency::Diamond, amount, "Diamond is not enough."); }
int GameController::KeyUse(int amount) { return Spend(Currency::Key, amount, "Key is not enough."); }

int GameController::CurrentEpisode() const { return EpisodeProgress::CurrentEpisode(); }
int GameController::LevelsPerEpisode() const { return EpisodeProgress::LevelsPerEpisode; }
int GameController::MaxUnlockedWorld() const { return EpisodeProgress::MaxUnlockedWorld; }

void GameController::ToastMsg(const std::string& msg) {
  if (Toast::instance) Toast::instance->ShowMessage(msg, 2, ToastType::toast_Default);
}

void MainMenuManager::Start() { runtime().prefs().SetString(StoryKeys::SkipIntroBlock, ""); }

// Reacts to the key going down, not to its being held. The scene is looked up before loading, so a
// build without it leaves the player where they are.
void RavoGameManager::Update() {
  if (!runtime().input().GetKeyDown(Engine::Key::Back)) return;
  if (!runtime().scenes().Has(EpisodeList)) {
    Engine::Log::Warn("RavoGameManager: no scene '{}'", EpisodeList);
    return;
  }
  runtime().LoadScene(EpisodeList);
}
