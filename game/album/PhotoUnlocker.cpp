/*
 * Gives out the next unowned photo of a list and keeps in-memory copies of the photo and slot
 * counts. Preferences hold the lasting state; UnlockPhoto does not refresh totalPhotoOwned, so
 * call CheckPhotoOwned afterwards to see the new count.
 */
#include "game/album/PhotoUnlocker.h"

#include <string>

#include "engine/prefs/Prefs.h"

void PhotoUnlocker::Start(const Engine::Prefs& prefs) {
  CheckPhotoOwned(prefs);
  CheckSlotOwned(prefs);
}

PhotoBehavior* PhotoUnlocker::UnlockPhoto(Engine::Prefs& prefs) {
  for (PhotoBehavior& photo : photoToUnlock) {
    if (prefs.GetInt(PhotoOwnership::AlbumKey(photo.name), photo.photoComponent.unlocked) == 1) continue;
    int order = PhotoOwnership::WriteUnlock(prefs, photo);
    photo.photoComponent.unlocked = 1;
    photo.photoComponent.unlockedSort = order;
    // The pointer refers to an element of photoToUnlock and dies when that vector is reassigned or
    // resized.
    return &photo;
  }
  return nullptr;
}

int PhotoUnlocker::CheckPhotoOwned(const Engine::Prefs& prefs) {
  totalPhotoOwned = prefs.GetInt(std::string(PhotoOwnership::PhotoOwnedKey), totalPhotoOwned);
  return totalPhotoOwned;
}

int PhotoUnlocker::CheckSlotOwned(const Engine::Prefs& prefs) {
  totalSlotOwned = PhotoOwnership::SlotOwned(prefs);
  return totalSlotOwned;
}

void PhotoUnlocker::SetSlot(Engine::Prefs& prefs, int val) {
  // Adds to the stored count, not the field, which may be out of date. A negative val takes slots
  // away.
  totalSlotOwned = PhotoOwnership::SlotOwned(prefs) + val;
  prefs.SetInt(std::string(PhotoOwnership::SlotOwnedKey), totalSlotOwned);
}
