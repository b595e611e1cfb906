#pragma once
#include "engine/core/Scene.h"

// The scenes an episode ends in, for the episode last played ("currentSceneName"). Object names
// in quotes. "gameOver": the root "GameOver" (StoryResultController, the LoadLevelScript that
// replays the episode from its current block, GameOverManager, SetScore, SetGameOverImage); the
// canvas "Canvas" with "Title", "Picture", "HiScore", "CurrScore", "InternetInfo", the buttons
// "PlayAgain", "PlayRewardedAgain" (a RewardedPlayAgainButton) and "MainMenu" (shown by the
// manager), and the episode's extras "Clue" and "RemoveAds".
void BuildGameOver(Engine::Scene& scene);
// "gameSuccess": the root "GameSuccess" (StoryResultController, a LoadLevelScript pointed at
// the episode list by GameSuccessPlayAgain, GameSuccessManager, SetScore, SetSuccessImage); the
// canvas with "Title", "Picture", "HiScore", "CurrScore", "PlayAgain" (to the map), "MainMenu"
// and "Clue".
void BuildGameSuccess(Engine::Scene& scene);
