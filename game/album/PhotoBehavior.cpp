/*
 * Turns the JSON records of a folder into photos and answers simple lookups over the resulting
 * list. Loading takes each photo's key and sort number from its resource name, and the picture
 * path later yields the sprite name that chat scripts use. The path overload only opens the
 * resources and hands over to the other one. Lookups are linear and keep list order.
 */
#include "game/album/PhotoBehavior.h"

#include "engine/core/Log.h"
#include "engine/core/Parse.h"
#include "engine/resources/Resources.h"

std::string PhotoComponent::SpriteName() const {
  std::string_view name = image;
  // A path without a slash is kept whole, so "beach_01.png" and "Room/AlbumImage/Aira/beach_01"
  // both give "beach_01".
  if (size_t slash = name.find_last_of('/'); slash != std::string_view::npos) name.remove_prefix(slash + 1);
  if (name.ends_with(".png")) name.remove_suffix(4);
  return std::string(name);
}

std::vector<PhotoBehavior> PhotoBehavior::LoadPhotos(const Engine::Resources& resources, std::string_view folder) {
  std::vector<PhotoBehavior> photos;
  for (auto& [name, record] : resources.LoadRecords<PhotoBehavior>(folder)) {
    int number = 0;
    if (!Engine::ParseWhole(name, number)) {
      Engine::Log::Error("{}/{}.json: a photo record's name must be a decimal integer; skipped", folder, name);
      continue;
    }
    record.name = name;
    // The name wins over any nameSort in the JSON, because this runs after the record's fields
    // were read.
    record.photoComponent.nameSort = number;
    photos.push_back(std::move(record));
  }
  return photos;
}

std::vector<PhotoBehavior> PhotoBehavior::LoadPhotos(const std::filesystem::path& contentRoot,
                                                     std::string_view folder) {
  Engine::Resources resources(contentRoot);
  return LoadPhotos(resources, folder);
}

std::vector<PhotoBehavior> PhotoBehavior::PhotosOf(const std::vector<PhotoBehavior>& photos,
                                                   std::string_view girlID) {
  std::vector<PhotoBehavior> result;
  for (const PhotoBehavior& photo : photos) {
    if (photo.photoComponent.girlID == girlID) result.push_back(photo);
  }
  return result;
}

const PhotoBehavior* PhotoBehavior::FindBySpriteName(const std::vector<PhotoBehavior>& photos,
                                                     std::string_view spriteName) {
  for (const PhotoBehavior& photo : photos) {
    // The result points into the caller's vector, so it is good only until that vector is changed
    // or destroyed.
    if (photo.photoComponent.SpriteName() == spriteName) return &photo;
  }
  return nullptr;
}
