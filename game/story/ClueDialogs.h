#pragma once
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Signal.h"
#include "engine/resources/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "game/economy/MyButton.h"
#include "game/economy/OkDialog.h"
#include "game/economy/PurchaseHold.h"
#include "game/economy/YesNoDialog.h"
#include "game/shared/DialogType.h"

// The clue of the episode last played ("currentSceneName"): the text
// "ClueAnswers/<lang>/<scene>.txt" (lang "id" or "en"). Bought once with
// GameConfig.openClueCost keys, only when the text exists; later presses open it for free.
class ButtonOpenClueDialog : public MyButton {
 public:
  // A clue is a few lines; a longer file shows its beginning.
  static constexpr size_t MaxClueBytes = 2000;

  DialogType dialogType = DialogType::OpenClue;
  DialogShow dialogShow = DialogShow::REPLACE_CURRENT;
  std::string scene_name;
  Engine::Button* buttonOpenClue = nullptr;

  // The clue text of `scene` in `language`, or nullopt: no such text, or a language or scene
  // name the path does not accept (only "id"/"en", a name without separators).
  static std::optional<std::string> ClueText(const std::string& language, const std::string& scene);

  void OnButtonClick() override;
  void Start() override;

 private:
  PurchaseHold hold_;
};

class OpenClueDialog : public OkDialog {
 public:
  static OpenClueDialog* instance;

  std::string scene_name;
  Engine::Label* clueText = nullptr;

  void Awake() override;
  void OnDestroy() override;

 protected:
  Engine::Routine SetUp() override;
};

// Removes the adverts of the episode last played for GameConfig.removeEpisodeAdCost diamonds
// ("adsRemoved_" + scene); a shortage opens the diamond shop.
class ButtonRemoveAdDialog : public Engine::Component {
 public:
  Engine::Button* button = nullptr;
  std::string scene_name;
  Engine::Label* removeAdText = nullptr;
  Engine::Image* imageRemoveAd = nullptr;
  std::shared_ptr<const Engine::Sprite> removeAdBoughtSprite;
  DialogType dialogType = DialogType::OpenRemoveAds;  // not used
  DialogShow dialogShow = DialogShow::REPLACE_CURRENT;  // not used

  void OnButtonClick();
  void Start() override;

 private:
  void ShowBought();
  PurchaseHold hold_;
  Engine::ScopedConnection connection_;
};

// Every 600 s of play (counted from the start of the game, not of the scene) it asks for an
// interstitial, unless the episode's adverts were removed.
class MobileAdController : public Engine::Component {
 public:
  float nextActionTime = 600;
  float period = 600;
  void Update() override;
};

// Removing adverts for coins; nothing in the game opens it, and the key it writes is read
// nowhere.
class RemoveAdDialog : public YesNoDialog {
 public:
  int scene_number = 0;
  int coin_amount = 0;
  void OnYesClick() override;
};
