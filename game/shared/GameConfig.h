#pragma once
#include <string>

#include "engine/ads/AdTypes.h"
#include "game/shared/AdUnitIds.h"

// The game's numeric settings, authored in the content (Config/GameConfig.json). A member
// missing from the file keeps the default below; hosts and identifiers default to empty.
struct GameConfig {
  int rewardedVideoAmount = 1;   // keys granted per rewarded video
  int removeEpisodeAdCost = 5;   // diamonds
  int openClueCost = 1;          // keys
  int openEpisodeCost = 1;       // keys per world of the episode map
  int youBeachshirtCost = 100;   // coins, bought from story data
  int youSwimsuitCost = 150;
  int kaliaBikiniCost = 200;
  int kaliaSwimsuitCost = 200;
  int youCoupleshirtCost = 120;
  int youRingCost = 250;
  AdUnitIds adUnitIds;
  // How the stand-in advertising networks answer (load delay, fill, errors, card length).
  Engine::AdSimulation adSimulation;
  // The device reports a network (the game-over scene waits for one; adverts need it).
  bool networkReachable = true;
  // Host of the time service ("gettime.php" is requested there); empty: no time service.
  std::string timeServiceHost;
  // Seconds a time request may take before the time counts as unknown.
  double timeServiceTimeoutSeconds = 10;
  // The page the story's result screens open ("More stories"): https only; empty: no button.
  std::string storyPageUrl;

  template <class V> void Fields(V& v) {
    v("rewardedVideoAmount", rewardedVideoAmount);
    v("removeEpisodeAdCost", removeEpisodeAdCost);
    v("openClueCost", openClueCost);
    v("openEpisodeCost", openEpisodeCost);
    v("youBeachshirtCost", youBeachshirtCost);
    v("youSwimsuitCost", youSwimsuitCost);
    v("kaliaBikiniCost", kaliaBikiniCost);
    v("kaliaSwimsuitCost", kaliaSwimsuitCost);
    v("youCoupleshirtCost", youCoupleshirtCost);
    v("youRingCost", youRingCost);
    v("adUnitIds", adUnitIds);
    v("adSimulation", adSimulation);
    v("networkReachable", networkReachable);
    v("timeServiceHost", timeServiceHost);
    v("timeServiceTimeoutSeconds", timeServiceTimeoutSeconds);
    v("storyPageUrl", storyPageUrl);
  }
};
