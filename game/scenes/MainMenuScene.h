#pragma once
#include "engine/core/Scene.h"

// The main menu "mainMenu" (object names in quotes). The root "MainMenu" carries the
// MainMenuController and the LanguageFollower. The canvas "Canvas" holds "Background", the
// emblem "Emblem", "TopBar" with one balance pill per currency ("CoinButton",
// "DiamondButton", "KeyButton", each with its icon, its CurrencyBallanceGlyph label
// "CoinBalance"... and a "+" button "CoinPlus"...; the pill and its "+" open that currency's
// shop), "Title", "Tagline", one link button per registered scene it leads to ("PlayButton"
// to the chat app, "RoomButton", "StoryButton"; none for a scene that does not exist), the
// "LanguageButton" with "LanguageBackdrop" and the "LanguagePanel" it opens, and the
// "MultiLangManager". The scene services of SceneParts complete it.
void BuildMainMenu(Engine::Scene& scene);
