/*
 * Forwards the coin shop's tab and row presses to ShopExchange, which opens the shops and performs
 * the exchanges.
 */
#include "game/economy/ShopDialog.h"

void ShopDialog::OpenShopCoin() { ShopExchange::OpenShop(DialogType::Shop); }
void ShopDialog::OpenShopDiamond() { ShopExchange::OpenShop(DialogType::ShopDiamond); }
void ShopDialog::OpenShopKey() { ShopExchange::OpenShop(DialogType::ShopKey); }
void ShopDialog::OnChangeCoin(int index) { exchange.PressCoin(*this, index); }
