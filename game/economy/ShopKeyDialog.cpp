#include "game/economy/ShopKeyDialog.h"

void ShopKeyDialog::OpenShopCoin() { ShopExchange::OpenShop(DialogType::Shop); }
void ShopKeyDialog::OpenShopDiamond() { ShopExchange::OpenShop(DialogType::ShopDiamond); }
void ShopKeyDialog::OpenShopKey() { ShopExchange::OpenShop(DialogType::ShopKey); }
void ShopKeyDialog::OnChangeCoin(int index) {
  ShopExchange::ChangeCoin(exchange.coinItems, index, "Diamond is not enough");
}
void ShopKeyDialog::OnChangeKey(int index) {
  ShopExchange::ChangeKey(exchange.keyItems, index, "Purchase Key Successful");
}
