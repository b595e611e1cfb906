/*
 * Maps photo ownership, favourites and unlock order to integer preferences. Reads fall back to the
 * photo's authored values when a key is absent, so a photo can be owned without ever having been
 * unlocked. Both kinds of unlock end in WriteUnlock, which keeps the order counter, the per-photo
 * keys and the badge totals in step.
 */
#include "game/album/PhotoOwnership.h"

#include <fmt/format.h>

#include "engine/core/Math.h"
#include "engine/prefs/Prefs.h"

std::string PhotoOwnership::AlbumKey(std::string_view photoName) { return fmt::format("Album_{}", photoName); }

std::string PhotoOwnership::DateSortKey(std::string_view photoName) {
  // The bare prefix is the key of the shared counter, so the photo name must not be empty or the
  // two would be one key.
  return fmt::format("{}{}", PhotoDateSortKey, photoName);
}

std::string PhotoOwnership::FavoriteKey(std::string_view photoName) {
  return fmt::format("Favorite_Album_{}", photoName);
}

std::string PhotoOwnership::PhotoTotalKey(std::string_view girlID) {
  return fmt::format("Album_Photo_Total_{}", girlID);
}

std::string PhotoOwnership::ChatAlbumKey(std::string_view characterID, std::string_view spriteName) {
  return fmt::format("{}_Album_{}", characterID, spriteName);
}

bool PhotoOwnership::IsOwned(const Engine::Prefs& prefs, const PhotoBehavior& photo) {
  return prefs.GetInt(AlbumKey(photo.name), photo.photoComponent.unlocked) != 0;
}

bool PhotoOwnership::IsFavorite(const Engine::Prefs& prefs, const PhotoBehavior& photo) {
  return prefs.GetInt(FavoriteKey(photo.name), photo.photoComponent.favorite) != 0;
}

void PhotoOwnership::SetFavorite(Engine::Prefs& prefs, const PhotoBehavior& photo, bool favorite) {
  prefs.SetInt(FavoriteKey(photo.name), favorite ? 1 : 0);
}

int PhotoOwnership::UnlockOrder(const Engine::Prefs& prefs, const PhotoBehavior& photo) {
  return prefs.GetInt(DateSortKey(photo.name), 0);
}

int PhotoOwnership::SlotOwned(const Engine::Prefs& prefs) {
  return prefs.GetInt(std::string(SlotOwnedKey), DefaultSlotOwned);
}

int PhotoOwnership::WriteUnlock(Engine::Prefs& prefs, const PhotoBehavior& photo) {
  prefs.SetInt(AlbumKey(photo.name), 1);
  const std::string counterKey(PhotoDateSortKey);
  // With the counter at 4, photo "12" gets order 5, stored in the counter, in "Photo_Owned" and in
  // "Photo_Date_Sort12". Saturation keeps a full counter at its maximum instead of wrapping to a
  // negative order; later unlocks then share that number.
  int order = Engine::SaturatingAdd(prefs.GetInt(counterKey, 0), 1);
  prefs.SetInt(counterKey, order);
  prefs.SetInt(std::string(PhotoOwnedKey), order);
  prefs.SetInt(DateSortKey(photo.name), order);
  const std::string girlKey = PhotoTotalKey(photo.photoComponent.girlID);
  prefs.SetInt(girlKey, Engine::SaturatingAdd(prefs.GetInt(girlKey, 0), 1));
  const std::string allKey(PhotoTotalAllKey);
  prefs.SetInt(allKey, Engine::SaturatingAdd(prefs.GetInt(allKey, 0), 1));
  return order;
}

bool PhotoOwnership::UnlockPhotoImage(Engine::Prefs& prefs, const PhotoBehavior& photo) {
  // The check must come before the writes: WriteUnlock has no guard of its own and would give an
  // owned photo a new order and count it on the badges twice.
  if (IsOwned(prefs, photo)) return false;
  WriteUnlock(prefs, photo);
  return true;
}
