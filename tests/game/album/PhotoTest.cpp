/*
 * Checks that album photo records load from content folders and that ownership, unlock order,
 * favourites and slot counts end up under the right preference keys. Apart from the loading test,
 * records are built in memory and paired with a new Prefs object, so a test sees just the keys it
 * stores itself. A photo can be unlocked through PhotoOwnership or through PhotoUnlocker, and the
 * tests expect the same keys from both: a flag and an order number for the photo, the shared order
 * counter, and a total for the girl.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/resources/Resources.h"
#include "game/album/PhotoBehavior.h"
#include "game/album/PhotoOwnership.h"
#include "game/album/PhotoUnlocker.h"
#include "tests/support/SceneFixture.h"

namespace {

// The name doubles as the photo's number in the keys: "12" leads to Album_12 and
// Photo_Date_Sort12. An `unlocked` of 1 makes the record count as owned with nothing stored.
PhotoBehavior Photo(std::string name, std::string girl, int unlocked = 0) {
  PhotoBehavior photo;
  photo.name = std::move(name);
  photo.photoComponent.girlID = std::move(girl);
  photo.photoComponent.unlocked = unlocked;
  return photo;
}

TEST(PhotoRecords, LoadFromBothFoldersNamedByTheirNumber) {
  Engine::Resources resources(SceneFixture::TestData() / "album");
  Engine::LogCapture log;
  std::vector<PhotoBehavior> photos = PhotoBehavior::LoadPhotos(resources, PhotoBehavior::AlbumPath);
  // A badly named file is logged and left out; it does not stop the others from loading.
  EXPECT_TRUE(log.Contains("Room/Album/cover.json: a photo record's name must be a decimal integer; skipped"));
  ASSERT_EQ(photos.size(), 3u);
  EXPECT_EQ(photos[0].name, "1");
  EXPECT_EQ(photos[1].name, "10");  // listing order is byte-wise
  EXPECT_EQ(photos[2].name, "2");
  const PhotoComponent& ten = photos[1].photoComponent;
  EXPECT_EQ(ten.nameSort, 10);  // from the name, not the file's member
  EXPECT_EQ(ten.photoID, 10);
  EXPECT_EQ(ten.favorite, 1);
  EXPECT_EQ(ten.girlID, "Aira");
  EXPECT_EQ(ten.SpriteName(), "photo_10");
  EXPECT_TRUE(photos[1].forFlirt);

  EXPECT_EQ(PhotoBehavior::PhotosOf(photos, "Aira").size(), 2u);
  // The result points into the vector passed in, so it is valid only while that vector stays alive
  // and unchanged.
  EXPECT_EQ(PhotoBehavior::FindBySpriteName(photos, "photo_2"), &photos[2]);
  EXPECT_EQ(PhotoBehavior::FindBySpriteName(photos, "photo_3"), nullptr);

  std::vector<PhotoBehavior> story = PhotoBehavior::LoadPhotos(resources, PhotoBehavior::StoryPath);
  ASSERT_EQ(story.size(), 1u);
  EXPECT_EQ(story[0].photoComponent.girlID, "Story");
  EXPECT_EQ(story[0].photoComponent.SpriteName(), "scene_1");
}

TEST(PhotoOwnership, ChatUnlockWritesOwnershipOrderAndBadgesOnce) {
  Engine::Prefs prefs(nullptr);
  // Order numbers continue from the stored counter: 4 gives 5 and then 6, and the refused third
  // call uses up none.
  prefs.SetInt("Photo_Date_Sort", 4);
  PhotoBehavior first = Photo("12", "Aira");
  PhotoBehavior second = Photo("13", "Aira");

  EXPECT_TRUE(PhotoOwnership::UnlockPhotoImage(prefs, first));
  EXPECT_TRUE(PhotoOwnership::UnlockPhotoImage(prefs, second));
  EXPECT_FALSE(PhotoOwnership::UnlockPhotoImage(prefs, first));

  EXPECT_EQ(prefs.GetInt("Album_12"), 1);
  EXPECT_EQ(prefs.GetInt("Photo_Date_Sort12"), 5);
  EXPECT_EQ(prefs.GetInt("Photo_Date_Sort13"), 6);
  EXPECT_EQ(prefs.GetInt("Photo_Date_Sort"), 6);
  // This key holds the latest order number, 6, and not how many photos are owned; the two totals
  // below count those.
  EXPECT_EQ(prefs.GetInt("Photo_Owned"), 6);
  EXPECT_EQ(prefs.GetInt("Album_Photo_Total_Aira"), 2);
  EXPECT_EQ(prefs.GetInt("Album_Photo_Total_All"), 2);
  EXPECT_EQ(PhotoOwnership::UnlockOrder(prefs, second), 6);
}

TEST(PhotoOwnership, RecordDefaultsDecideOwnershipAndFavouriteUntilStored) {
  Engine::Prefs prefs(nullptr);
  PhotoBehavior owned = Photo("3", "Aira", 1);
  owned.photoComponent.favorite = 1;
  EXPECT_TRUE(PhotoOwnership::IsOwned(prefs, owned));
  EXPECT_FALSE(PhotoOwnership::UnlockPhotoImage(prefs, owned));
  EXPECT_FALSE(prefs.HasKey("Photo_Date_Sort"));
  EXPECT_TRUE(PhotoOwnership::IsFavorite(prefs, owned));
  PhotoOwnership::SetFavorite(prefs, owned, false);
  // The fallback of 7 tells a stored 0 from a missing key. That stored 0 then outweighs the
  // record's own favourite of 1.
  EXPECT_EQ(prefs.GetInt("Favorite_Album_3", 7), 0);
  EXPECT_FALSE(PhotoOwnership::IsFavorite(prefs, owned));
  EXPECT_EQ(PhotoOwnership::ChatAlbumKey("Aira", "beach_01"), "Aira_Album_beach_01");
}

TEST(PhotoOwnership, AFreshPlayerHasTenSlotsEverywhereAndReadingWritesNothing) {
  Engine::Prefs prefs(nullptr);
  PhotoUnlocker unlocker;
  unlocker.totalSlotOwned = 3;
  unlocker.Start(prefs);
  EXPECT_EQ(unlocker.totalSlotOwned, 10);
  EXPECT_EQ(PhotoOwnership::SlotOwned(prefs), 10);
  EXPECT_FALSE(prefs.HasKey("Slot_Owned"));
  EXPECT_FALSE(prefs.HasKey("Photo_Owned"));

  // The argument is added to the slots owned, 10 + 5 = 15, and only now is the key written.
  unlocker.SetSlot(prefs, 5);
  EXPECT_EQ(prefs.GetInt("Slot_Owned"), 15);
  EXPECT_EQ(unlocker.CheckSlotOwned(prefs), 15);
}

TEST(PhotoUnlocker, HandsOutTheFirstPhotoNotOwnedUntilNoneIsLeft) {
  Engine::Prefs prefs(nullptr);
  PhotoUnlocker unlocker;
  // Photo 1 is owned by its record and photo 2 by the stored flag below, which leaves photo 3 as
  // the first to hand out.
  unlocker.photoToUnlock = {Photo("1", "Aira", 1), Photo("2", "Aira"), Photo("3", "Aira")};
  prefs.SetInt("Album_2", 1);
  prefs.SetInt("Photo_Date_Sort", 8);

  PhotoBehavior* photo = unlocker.UnlockPhoto(prefs);
  ASSERT_NE(photo, nullptr);
  EXPECT_EQ(photo->name, "3");
  EXPECT_EQ(photo->photoComponent.unlockedSort, 9);
  EXPECT_EQ(prefs.GetInt("Album_3"), 1);
  EXPECT_EQ(prefs.GetInt("Photo_Date_Sort"), 9);
  // Stored like a chat unlock, so that the album sorts it by date and counts it as new.
  EXPECT_EQ(prefs.GetInt("Photo_Date_Sort3"), 9);
  EXPECT_EQ(prefs.GetInt("Photo_Owned"), 9);
  // Photos 1 and 2 were owned without passing through an unlock, so the total counts photo 3
  // alone.
  EXPECT_EQ(prefs.GetInt("Album_Photo_Total_Aira"), 1);
  EXPECT_EQ(unlocker.CheckPhotoOwned(prefs), 9);

  EXPECT_EQ(unlocker.UnlockPhoto(prefs), nullptr);
  EXPECT_EQ(prefs.GetInt("Photo_Date_Sort"), 9);
}

}  // namespace
