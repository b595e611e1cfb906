/*
 * Leaves a result scene for the menu, the episode map, an episode or a web page. LoadLevel deals
 * with adverts and passes on to ContinueLevel, except on the rewarded path, which returns without
 * continuing. ContinueLevel, RestartLevel and LoadURL share one pattern: return if pending_ is
 * set, call BeginRequest to set it and note the time, then start a routine that waits out
 * loadDelay. A routine that ends with the player still in the scene must clear pending_, or all
 * later requests would be ignored.
 */
#include "game/story/LoadLevelScript.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/prefs/Prefs.h"
#include "game/shared/Toast.h"
#include "game/infra/AdNetworkController.h"
#include "game/infra/LocalizedText.h"
#include "game/infra/Reachability.h"
#include "game/infra/UITransition.h"
#include "game/infra/VideoAdNetworkController.h"
#include "game/story/StoryFlags.h"
#include "game/story/EpisodeProgress.h"
#include "game/story/StoryKeys.h"

LoadLevelScript* LoadLevelScript::instance = nullptr;

void LoadLevelScript::Awake() {
  // The first loader claims the field; later ones leave it.
  if (!instance) instance = this;
}

// A later loader that never claimed the field must not clear it for the one that did.
void LoadLevelScript::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void LoadLevelScript::Start() {
  if (!soundSource && !soundSourceTag.empty()) soundSource = runtime().activeScene().Find(soundSourceTag);
}

bool LoadLevelScript::HasInternetConnection() const { return Reachability::IsReachable(); }

void LoadLevelScript::LoadLevel() {
  if (pending_) return;
  Engine::Prefs& prefs = runtime().prefs();
  std::string scene = prefs.GetString(StoryKeys::CurrentSceneName, StoryKeys::DefaultScene);
  bool removed = StoryFlags::AdsRemoved(prefs, scene);
  if (loadingText) loadingText->SetText("Loading...");
  prefs.SetInt(StoryKeys::SkipIntro, SkipIntro ? 1 : 0);
  if (showMobileAds) {
    if (isRewardedAd) {
      ShowRewardedAd();
      return;
    }
    // The advert is optional: with adverts removed, no connection or nothing to show, the level
    // continues all the same.
    if (!removed && HasInternetConnection()) {
      bool shown = AdNetworkController::instance && AdNetworkController::instance->ShowInterstitial();
      if (!shown && VideoAdNetworkController::instance) VideoAdNetworkController::instance->ShowNetworkInterstitial();
    }
  }
  ContinueLevel(false);
}

void LoadLevelScript::ShowRewardedAd() {
  AdNetworkController* ads = AdNetworkController::instance;
  if (ads && ads->IsRewardedLoaded()) {
    ads->ShowRewardBasedVideo();
    return;
  }
  if (Toast::instance)
    Toast::instance->ShowMessage(LocalizedText::Lookup("video_not_available", "Video ad is not available"), 2,
                                 ToastType::toast_Default);
  if (ads) ads->InitRewardedVideo();
}

// Must run before the routine starts, since the routine measures its wait from delayTime: a
// request at 100.0 with a loadDelay of 1 goes through at 101.0.
void LoadLevelScript::BeginRequest() {
  pending_ = true;
  delayTime = runtime().time().unscaledTime();
  if (transitionEffect) runtime().Instantiate(transitionEffect, nullptr, "TransitionEffect");
  if (soundSource && soundLoad)
    if (auto* source = soundSource->GetComponent<Engine::AudioSource>()) source->PlayOneShot(soundLoad);
}

void LoadLevelScript::ContinueLevel(bool isRewarded) {
  // LoadLevel does not set pending_ itself, so its own call passes this check.
  if (pending_) return;
  BeginRequest();
  StartRoutine(EpisodeLoad(isRewarded));
  allAudioSources = runtime().activeScene().FindAll<Engine::AudioSource>(true);
  // Stopping a source leaves its one-shots playing: the load sound plays out.
  for (Engine::AudioSource* source : allAudioSources) source->Stop();
}

Engine::Routine LoadLevelScript::EpisodeLoad(bool isRewarded) {
  co_await Engine::WaitUntil([this] { return time().unscaledTime() >= delayTime + loadDelay; });
  // A paused scene may have stopped the clock; without this the next scene would start frozen.
  runtime().time().SetTimeScale(1);
  Engine::Prefs& prefs = runtime().prefs();
  std::string target;
  if (levelName == "mainMenu") {
    if (AdNetworkController::instance) AdNetworkController::instance->DestroyBannerSquare();
    target = "mainMenu";
  } else if (levelName == "selectEpisode" || levelName == "selectEpisodeProlog") {
    // The map is reached without touching the resume block or the square banner, unlike the
    // episode branch below.
    target = levelName;
  } else {
    if (AdNetworkController::instance) AdNetworkController::instance->DestroyBannerSquare();
    target = prefs.GetString(StoryKeys::CurrentSceneName, StoryKeys::DefaultScene);
    prefs.SetString(StoryKeys::SkipIntroBlock, prefs.GetString(StoryKeys::CurrBlockName, ""));
    Engine::Log::Info("level loader: {} continue of {}", isRewarded ? "rewarded" : "plain", target);
  }
  if (!runtime().scenes().Has(target)) {
    // Nothing to go to: the player stays, and may ask again.
    Engine::Log::Warn("level loader: no scene '{}'", target);
    if (Toast::instance)
      Toast::instance->ShowMessage(LocalizedText::Lookup("story_not_available", "Episode is not available yet."), 2,
                                   ToastType::toast_Default);
    // Cleared on this path alone; on success the flag stays set, so further taps during the fade
    // are ignored.
    pending_ = false;
    co_return;
  }
  if (UITransition* fader = runtime().FindFirst<UITransition>())
    fader->FadeOut(target);
  else
    runtime().LoadScene(target);
}

void LoadLevelScript::RestartLevel() {
  if (pending_) return;
  BeginRequest();
  StartRoutine(Restart());
}

Engine::Routine LoadLevelScript::Restart() {
  co_await Engine::WaitUntil([this] { return time().unscaledTime() >= delayTime + loadDelay; });
  runtime().time().SetTimeScale(1);
  // Without restartsEpisode the scene now running is simply loaded again, and no resume key is
  // touched.
  if (!restartsEpisode) {
    runtime().LoadScene(runtime().activeSceneName());
    co_return;
  }
  Engine::Prefs& prefs = runtime().prefs();
  std::string scene = prefs.GetString(StoryKeys::CurrentSceneName, StoryKeys::DefaultScene);
  if (!runtime().scenes().Has(scene)) {
    Engine::Log::Warn("level loader: no scene '{}' to restart", scene);
    pending_ = false;
    co_return;
  }
  // Keys count from 0, episodes from 1: episode 3 clears the key ending in "2". Episode 1 gives
  // world 0, which has a second key to clear. An episode number of 0 gives -1 and clears nothing.
  if (int world = EpisodeProgress::EpisodeFromSceneName(scene) - 1; world >= 0) {
    prefs.SetString(StoryKeys::SkipIntroBlock + std::to_string(world), "");
    if (world == 0) prefs.SetString(StoryKeys::SkipIntroBlock0C0, "");
  }
  prefs.SetInt(StoryKeys::SkipIntro, 0);
  // Saved before the scene changes, so the cleared keys are stored by the time the episode starts.
  prefs.Save();
  if (UITransition* fader = runtime().FindFirst<UITransition>())
    fader->FadeOut(scene);
  else
    runtime().LoadScene(scene);
}

void LoadLevelScript::LoadURL() {
  if (pending_) return;
  BeginRequest();
  StartRoutine(OpenPage());
}

Engine::Routine LoadLevelScript::OpenPage() {
  co_await Engine::WaitUntil([this] { return time().realtimeSinceStartup() >= delayTime + loadDelay; });
  runtime().time().SetTimeScale(1);
  // Opening a page does not replace the scene, so the loader has to be ready for another request.
  pending_ = false;
  runtime().OpenUrl(urlName);
}
