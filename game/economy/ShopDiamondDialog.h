#pragma once
#include <vector>

#include "engine/ui/Label.h"
#include "game/economy/Dialog.h"
#include "game/economy/ShopExchange.h"

// The diamond shop (DialogType::ShopDiamond): diamonds exchanged for coins or keys, without a
// success toast; switches to the other shops.
class ShopDiamondDialog : public Dialog {
 public:
  ShopDiamondDialog() {
    enableAd = true;
    enableEscape = true;
  }

  std::vector<Engine::Label*> hintTexts, priceTexts;
  ShopExchange exchange;

  void OpenShopCoin();
  void OpenShopDiamond();
  void OpenShopKey();
  // "Diamond is not enough" when short.
  void OnChangeCoin(int index);
  void OnChangeKey(int index);
};
