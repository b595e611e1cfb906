/*
 * Routes the key shop's tabs and exchange rows to ShopExchange; key presses also carry a localized
 * success message, which is toasted only if the exchange goes through.
 */
#include "game/economy/ShopKeyDialog.h"

#include "game/infra/LocalizedText.h"

void ShopKeyDialog::OpenShopCoin() { ShopExchange::OpenShop(DialogType::Shop); }
void ShopKeyDialog::OpenShopDiamond() { ShopExchange::OpenShop(DialogType::ShopDiamond); }
void ShopKeyDialog::OpenShopKey() { ShopExchange::OpenShop(DialogType::ShopKey); }
void ShopKeyDialog::OnChangeCoin(int index) {
  exchange.PressCoin(*this, index);
}
void ShopKeyDialog::OnChangeKey(int index) {
  exchange.PressKey(*this, index, LocalizedText::Lookup("shop_key_bought", "Purchase Key Successful"));
}
