#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/resources/Sprite.h"
#include "game/album/PhotoBehavior.h"

namespace Engine {
class Resources;
}

// An authored profile record of the swipe deck, one JSON file per character:
//   Room/Swoonix/<nameID>.json
//   {"listOrder": 1, "matched": 0, "age": 21, "unlocked": 1,
//    "descriptionProfile": "Suka kopi dan senja.", "descriptionProfileEN": "Loves coffee and sunsets.",
//    "swoonixImages": "Room/Album/1",
//    "profileSwoonixSprite": "Room/SwoonixProfile/Aira"}
// The file name is the character's nameID. `swoonixImages` is the profile photo: the resource path
// of a photo record (".json" optional; its last segment is the photo's name), or the photo record
// itself as an object (`{"photoComponent": {...}, "forFlirt": false, "name": "1"}`; "name" optional).
// `profileSwoonixSprite` is the avatar's sprite path (".png" optional). Missing members keep the
// defaults below.
struct MatchSwoonixScriptable {
  static constexpr std::string_view ResourcePath = "Room/Swoonix";

  // The resource name: the character's nameID.
  std::string name;
  int listOrder = 0;
  // 1 when the character starts matched.
  int matched = 0;
  int age = 0;
  // 1 when the character can be matched from the start.
  int unlocked = 0;
  std::string descriptionProfile;
  std::string descriptionProfileEN;
  // The profile photo: the card image and the match picture.
  PhotoBehavior swoonixImages;
  // The authored photo record path; empty when the record was written inline.
  std::string swoonixImagesPath;
  // The photo's picture (swoonixImages.photoComponent.image); null when absent.
  std::shared_ptr<const Engine::Sprite> swoonixImagesSprite;
  // The small avatar for chat buttons and bubbles; null when absent.
  std::shared_ptr<const Engine::Sprite> profileSwoonixSprite;
  std::string profileSwoonixSpritePath;

  // "en": the English description, else the default (Indonesian) one.
  const std::string& Description(std::string_view language) const {
    return language == "en" ? descriptionProfileEN : descriptionProfile;
  }

  // The members read by name; `swoonixImages` is read apart (it is a path or an object).
  template <class V> void Fields(V& v) {
    v("listOrder", listOrder);
    v("matched", matched);
    v("age", age);
    v("unlocked", unlocked);
    v("descriptionProfile", descriptionProfile);
    v("descriptionProfileEN", descriptionProfileEN);
    v("profileSwoonixSprite", profileSwoonixSpritePath);
  }

  // Every record of `folder` in listing order, with photo records and sprites loaded. Broken
  // files are logged and skipped; a missing photo or sprite is logged and left empty.
  static std::vector<MatchSwoonixScriptable> LoadProfiles(Engine::Resources& resources,
                                                          std::string_view folder = ResourcePath);
  // The records ordered by listOrder ascending; equal orders keep their order.
  static std::vector<MatchSwoonixScriptable> SortedByListOrder(std::vector<MatchSwoonixScriptable> records);
};
