#pragma once
#include <string>
#include <string_view>

#include "game/album/PhotoBehavior.h"

namespace Engine {
class Prefs;
}

// The preference keys of photo ownership and the unlock rule of the chat app.
class PhotoOwnership {
 public:
  // The one default of "Slot_Owned", for the album and the reward screens alike.
  static constexpr int DefaultSlotOwned = 10;
  static constexpr std::string_view SlotOwnedKey = "Slot_Owned";
  static constexpr std::string_view PhotoDateSortKey = "Photo_Date_Sort";
  static constexpr std::string_view PhotoOwnedKey = "Photo_Owned";
  static constexpr std::string_view PhotoTotalAllKey = "Album_Photo_Total_All";

  // "Album_" + p.
  static std::string AlbumKey(std::string_view photoName);
  // "Photo_Date_Sort" + p.
  static std::string DateSortKey(std::string_view photoName);
  // "Favorite_Album_" + p.
  static std::string FavoriteKey(std::string_view photoName);
  // "Album_Photo_Total_" + g.
  static std::string PhotoTotalKey(std::string_view girlID);
  // characterID + "_Album_" + sprite name: the chat's own ownership of a paid picture.
  static std::string ChatAlbumKey(std::string_view characterID, std::string_view spriteName);

  // "Album_" + p is not 0 (default: the record's unlocked).
  static bool IsOwned(const Engine::Prefs& prefs, const PhotoBehavior& photo);
  // "Favorite_Album_" + p is not 0 (default: the record's favorite).
  static bool IsFavorite(const Engine::Prefs& prefs, const PhotoBehavior& photo);
  static void SetFavorite(Engine::Prefs& prefs, const PhotoBehavior& photo, bool favorite);
  // "Photo_Date_Sort" + p: the unlock order, 0 when never unlocked.
  static int UnlockOrder(const Engine::Prefs& prefs, const PhotoBehavior& photo);
  // "Slot_Owned", 10 when absent. Reading never writes the key.
  static int SlotOwned(const Engine::Prefs& prefs);

  // The chat unlock: when the photo is not owned yet, marks it owned, gives it the next number of
  // the unlock counter (also stored as "Photo_Owned") and counts it on the new-photo badges of its
  // character and of the album. Returns false (and writes nothing) when it was owned already; the
  // caller refreshes the badges on true.
  static bool UnlockPhotoImage(Engine::Prefs& prefs, const PhotoBehavior& photo);

  // The writes of an unlock, whether or not the photo was owned; returns its unlock order.
  static int WriteUnlock(Engine::Prefs& prefs, const PhotoBehavior& photo);
};
