#pragma once
#include "engine/core/Scene.h"

// "CostumeSelection": the hero large on his stage, his speech box and the narrator's box above,
// the choice controls below him (arrows, the chosen item's texts, its price or "free", and a
// row of the list's item icons with their prices).
//
// Object paths: "Canvas/TapArea", "Canvas/Stage/Hero", "Canvas/TextBox/Text", "Canvas/DialogBox/Text",
// "Canvas/Equip/{Previous,Next,Name,Type,Description,Items/Item<i>}",
// "Canvas/Equip/PanelBuyItem/{BuyButton/Price,BuyButton/PriceIcon,FreeButton}", "Canvas/Equip/PanelSelected/Text".
void BuildCostumeSelection(Engine::Scene& scene);
