#pragma once
#include "engine/core/Object.h"

// Templates of the three shops, their exchange tables read from the content when built.
// Layout (object names in quotes): "Panel" with "Title", the balances "CoinBalance",
// "DiamondBalance", "KeyBalance", the tabs "TabCoin", "TabDiamond", "TabKey", one button per
// exchange entry ("ExchangeCoin0"..., "ExchangeKey0"...) and "Close". The coin shop lists the
// coin exchange, the key shop the key exchange, the diamond shop both.
Engine::Prefab MakeCoinShopDialog();
Engine::Prefab MakeDiamondShopDialog();
Engine::Prefab MakeKeyShopDialog();
