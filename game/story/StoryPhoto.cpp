/*
 * Turns price texts into amount and currency, and records story pictures as owned in the stored
 * preferences. File checks the album key before it writes, so repeated calls for one photo change
 * nothing.
 */
#include "game/story/StoryPhoto.h"

#include "engine/prefs/Prefs.h"
#include "game/album/PhotoOwnership.h"
#include "game/shared/PriceText.h"

StoryPrice StoryPrice::Read(std::string_view text, bool templateCoin) {
  StoryPrice price;
  price.coin = templateCoin;
  if (text.empty()) {
    price.free = true;
    price.valid = true;
    return price;
  }
  PriceText parsed = PriceText::Parse(text);
  // A malformed text returns neither valid nor free, with the template's currency and an amount of
  // 0.
  if (!parsed.valid) return price;
  price.valid = true;
  // The letter that ends the text decides both the charge and the icon.
  price.coin = text.back() == 'C';
  price.amount = parsed.amount;
  // "0C" is valid and free, while "15C" gives 15 coins and "2D" gives 2 diamonds.
  price.free = parsed.amount == 0;
  return price;
}

std::string StoryPrice::AmountText(std::string_view text) { return std::string(PriceText::AmountText(text)); }

namespace StoryPhoto {

std::string UnlockedKey(std::string_view photoName) { return std::string(photoName) + "_Unlocked"; }

const PhotoBehavior* Find(const std::vector<PhotoBehavior>& records, std::string_view spriteName) {
  return PhotoBehavior::FindBySpriteName(records, spriteName);
}

bool File(Engine::Prefs& prefs, const PhotoBehavior& record, bool countBadges) {
  if (prefs.GetInt(PhotoOwnership::AlbumKey(record.name), 0) != 0) return false;
  if (countBadges) {
    PhotoOwnership::WriteUnlock(prefs, record);
    return true;
  }
  prefs.SetInt(PhotoOwnership::AlbumKey(record.name), 1);
  const std::string counterKey(PhotoOwnership::PhotoDateSortKey);
  // One running number serves as counter, owned total and the photo's sort position: after 7
  // photos the next stores 8 under all three keys.
  int order = prefs.GetInt(counterKey, 0) + 1;
  prefs.SetInt(counterKey, order);
  prefs.SetInt(std::string(PhotoOwnership::PhotoOwnedKey), order);
  prefs.SetInt(PhotoOwnership::DateSortKey(record.name), order);
  return true;
}

}  // namespace StoryPhoto
