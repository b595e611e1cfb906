#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/resources/AudioClip.h"
#include "engine/routine/Routine.h"
#include "engine/ui/Label.h"

// The result scenes' loader: after loadDelay seconds of unscaled time (so it works paused),
// with an optional advert in front, it fades to the main menu, the episode map or the current
// episode, telling the episode to resume at the block it was playing ("SkipIntroBlock" =
// "CurrBlockName"). One request at a time: a second one while the first is pending is ignored.
class LoadLevelScript : public Engine::Component {
 public:
  static LoadLevelScript* instance;

  float loadDelay = 1;
  double delayTime = 0;
  bool showMobileAds = true;
  bool isRewardedAd = false;
  bool SkipIntro = false;
  std::string urlName;
  std::string levelName;
  Engine::Prefab transitionEffect;
  std::shared_ptr<const Engine::AudioClip> soundLoad;
  std::string soundSourceTag = "GameController";
  Engine::Object* soundSource = nullptr;
  Engine::Label* loadingText = nullptr;
  std::vector<Engine::AudioSource*> allAudioSources;
  // On a result screen the level to restart is the episode just played ("currentSceneName"),
  // from its beginning: RestartLevel clears its resume keys as the map's restart does.
  bool restartsEpisode = false;

  void LoadLevel();
  void ContinueLevel(bool isRewarded);
  void RestartLevel();
  void LoadURL();
  // Unit 1 when loaded; else the player stays with a toast (nothing would continue the level).
  void ShowRewardedAd();
  void ShowVideoAd() {}
  bool HasInternetConnection() const;
  bool pending() const { return pending_; }

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void BeginRequest();
  Engine::Routine EpisodeLoad(bool isRewarded);
  Engine::Routine Restart();
  Engine::Routine OpenPage();
  bool pending_ = false;
};
