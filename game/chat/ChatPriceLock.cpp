/*
 * Turns a price text such as "30D" into what a locked chat item shows and costs: icon, amount,
 * lock overlay and the amount returned, with ownership kept in prefs under the item's key.
 */
#include "game/chat/ChatPriceLock.h"

#include "engine/core/Log.h"
#include "game/shared/Currency.h"
#include "game/shared/PriceText.h"

int ChatPriceLock::PriceCurrency(const std::string& priceString) {
  if (priceString.find('D') != std::string::npos) return Currency::Diamond;
  if (priceString.find('C') != std::string::npos) return Currency::Coin;
  return -1;
}

int ChatPriceLock::Apply(Engine::Prefs& prefs, const std::string& ownershipKey, const std::string& priceString,
                         Engine::Image* icon, const std::shared_ptr<const Engine::Sprite>& coinSprite,
                         const std::shared_ptr<const Engine::Sprite>& diamondSprite, Engine::Label* priceText,
                         Engine::Object* locked) {
  int currency = PriceCurrency(priceString);
  if (icon) {
    if (currency == Currency::Coin) icon->sprite = coinSprite;
    if (currency == Currency::Diamond) icon->sprite = diamondSprite;
  }
  PriceText parsed = PriceText::Parse(priceString);
  if (!parsed.valid) {
    // A price that names no amount and currency is no price: never free, never for sale.
    Engine::Log::Warn("chat item {}: {}; it stays locked and cannot be bought", ownershipKey, parsed.problem);
    if (priceText) priceText->SetText("-");
    // Nothing is written here, so an item already owned under this key stays open even when its
    // price text is malformed.
    if (locked) locked->SetActive(prefs.GetInt(ownershipKey, 0) == 0);
    return Unbuyable;
  }
  int price = parsed.amount;
  if (priceText) priceText->SetText(std::to_string(price));
  // A price of 0 stores the ownership flag even when no widgets were passed, so later reads of the
  // key find it owned.
  if (price == 0) {
    prefs.SetInt(ownershipKey, 1);
    if (locked) locked->SetActive(false);
  } else if (locked) {
    locked->SetActive(prefs.GetInt(ownershipKey, 0) == 0);
  }
  return price;
}
