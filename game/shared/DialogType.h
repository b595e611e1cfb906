#pragma once

// The dialogs the service layer can build from a template; values as the game's data stores them.
enum class DialogType {
  YesNo = 0,
  Ok = 1,
  QuitGame = 2,
  Rate = 3,
  Shop = 7,  // coins
  RewardedVideo = 12,
  OpenClue = 14,
  OpenRemoveAds = 15,
  ShopDiamond = 16,
  ShopKey = 17,
};

// What ShowDialog does when another dialog is already showing.
enum class DialogShow {
  DONT_SHOW_IF_OTHERS_SHOWING = 0,  // the new dialog is discarded
  REPLACE_CURRENT = 1,              // the showing dialog closes first
};
