#pragma once
#include <vector>

#include "engine/ui/Label.h"
#include "game/economy/Dialog.h"
#include "game/economy/ShopExchange.h"

// The coin shop (DialogType::Shop): diamonds exchanged for coins; switches to the other shops.
class ShopDialog : public Dialog {
 public:
  ShopDialog() {
    enableAd = true;
    enableEscape = true;
  }

  // Labels of the store's priced products; not driven by the exchange.
  std::vector<Engine::Label*> hintTexts, priceTexts;
  // Filled by the builder from the content.
  ShopExchange exchange;

  void OpenShopCoin();
  void OpenShopDiamond();
  void OpenShopKey();
  // "Insufficient Diamond." when short.
  void OnChangeCoin(int index);
};
