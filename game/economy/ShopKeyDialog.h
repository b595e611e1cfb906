#pragma once
#include <vector>

#include "engine/ui/Label.h"
#include "game/economy/Dialog.h"
#include "game/economy/ShopExchange.h"

// The key shop (DialogType::ShopKey): diamonds exchanged for coins or keys; a key purchase
// toasts "Purchase Key Successful"; switches to the other shops.
class ShopKeyDialog : public Dialog {
 public:
  ShopKeyDialog() {
    enableAd = true;
    enableEscape = true;
  }

  std::vector<Engine::Label*> hintTexts, priceTexts;
  ShopExchange exchange;

  void OpenShopCoin();
  void OpenShopDiamond();
  void OpenShopKey();
  void OnChangeCoin(int index);
  void OnChangeKey(int index);
};
