#pragma once
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {
class Resources;
}

// The photo fields that every screen shows and sorts by.
struct PhotoComponent {
  // 1 when owned.
  int unlocked = 0;
  int photoID = 0;
  // 1 when marked favourite.
  int favorite = 0;
  // Unlock order number; 0 when never unlocked.
  int unlockedSort = 0;
  // The photo's number, parsed from its resource name.
  int nameSort = 0;
  // The owning character, or "Story" for story photos.
  std::string girlID;
  // Resource path of the picture ("Room/AlbumImage/Aira/beach_01", ".png" optional). Chat scripts
  // name a photo by the picture's sprite name: the last path segment without ".png".
  std::string image;

  std::string SpriteName() const;

  template <class V> void Fields(V& v) {
    v("unlocked", unlocked);
    v("photoID", photoID);
    v("favorite", favorite);
    v("unlockedSort", unlockedSort);
    v("nameSort", nameSort);
    v("girlID", girlID);
    v("image", image);
  }
};

// An authored photo record, one JSON file per photo:
//   Room/Album/<number>.json (character photos) or Room/Album_Story/<number>.json (story photos)
//   {"photoComponent": {"unlocked": 0, "photoID": 3, "favorite": 0, "girlID": "Aira",
//                       "image": "Room/AlbumImage/Aira/beach_01"},
//    "forFlirt": false}
// The file name is the photo's key; it must be a decimal integer and becomes nameSort.
struct PhotoBehavior {
  static constexpr std::string_view AlbumPath = "Room/Album";
  static constexpr std::string_view StoryPath = "Room/Album_Story";

  PhotoComponent photoComponent;
  // The photo belongs to the flirt rewards.
  bool forFlirt = false;
  // The resource name (file name without extension): the key of the photo's preferences.
  std::string name;

  template <class V> void Fields(V& v) {
    v("photoComponent", photoComponent);
    v("forFlirt", forFlirt);
  }

  // The records of a folder in listing order. A record whose name is not a decimal integer is
  // logged and skipped.
  static std::vector<PhotoBehavior> LoadPhotos(const Engine::Resources& resources, std::string_view folder);
  // The records of `folder` under a content root on disk (authoring tools).
  static std::vector<PhotoBehavior> LoadPhotos(const std::filesystem::path& contentRoot, std::string_view folder);
  // The records of `photos` owned by `girlID`, in list order.
  static std::vector<PhotoBehavior> PhotosOf(const std::vector<PhotoBehavior>& photos, std::string_view girlID);
  // The first photo whose sprite name equals `spriteName`; null when none.
  static const PhotoBehavior* FindBySpriteName(const std::vector<PhotoBehavior>& photos, std::string_view spriteName);
};
