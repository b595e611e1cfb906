#include "game/economy/ShopDiamondDialog.h"

void ShopDiamondDialog::OpenShopCoin() { ShopExchange::OpenShop(DialogType::Shop); }
void ShopDiamondDialog::OpenShopDiamond() { ShopExchange::OpenShop(DialogType::ShopDiamond); }
void ShopDiamondDialog::OpenShopKey() { ShopExchange::OpenShop(DialogType::ShopKey); }
void ShopDiamondDialog::OnChangeCoin(int index) {
  exchange.PressCoin(*this, index);
}
// The diamond shop confirms a key purchase with no toast.
void ShopDiamondDialog::OnChangeKey(int index) { exchange.PressKey(*this, index, ""); }
