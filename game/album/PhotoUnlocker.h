#pragma once
#include <vector>

#include "game/album/PhotoBehavior.h"
#include "game/album/PhotoOwnership.h"

namespace Engine {
class Prefs;
}

// Hands out the photos of one character, in order, as rewards of dates and flirts.
class PhotoUnlocker {
 public:
  int totalPhotoOwned = 0;
  int totalSlotOwned = PhotoOwnership::DefaultSlotOwned;
  // The rewards of one character, in order (set by the scene).
  std::vector<PhotoBehavior> photoToUnlock;

  // Reads the owned-photo count and the slot count, as when the component starts.
  void Start(const Engine::Prefs& prefs);
  // Unlocks the first photo whose "Album_" + p is not 1 and returns it; null when all are owned.
  // The photo gets its unlock order in memory and in the same keys as a chat unlock, so that the
  // album sorts it by date and counts it on the new-photo badges.
  PhotoBehavior* UnlockPhoto(Engine::Prefs& prefs);
  // "Photo_Owned" (default: totalPhotoOwned), kept in totalPhotoOwned.
  int CheckPhotoOwned(const Engine::Prefs& prefs);
  // "Slot_Owned" (default 10), kept in totalSlotOwned; the key is never written by reading.
  int CheckSlotOwned(const Engine::Prefs& prefs);
  // Adds `val` slots and stores the total under "Slot_Owned".
  void SetSlot(Engine::Prefs& prefs, int val);
};
