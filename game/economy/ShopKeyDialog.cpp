#include "game/economy/ShopKeyDialog.h"

void ShopKeyDialog::OpenShopCoin() { ShopExchange::OpenShop(DialogType::Shop); }
void ShopKeyDialog::OpenShopDiamond() { ShopExchange::OpenShop(DialogType::ShopDiamond); }
void ShopKeyDialog::OpenShopKey() { ShopExchange::OpenShop(DialogType::ShopKey); }
void ShopKeyDialog::OnChangeCoin(int index) {
  exchange.PressCoin(*this, index, "Diamond is not enough");
}
void ShopKeyDialog::OnChangeKey(int index) {
  exchange.PressKey(*this, index, "Purchase Key Successful");
}
