/*
 * Builds the deck's profile records from a folder of JSON files. LoadProfiles reads each file's
 * plain members first, then hands the same JSON to ReadPhoto for the photo and finally resolves
 * the avatar sprite. Only a file that fails to load or isn't an object is dropped; a bad photo or
 * sprite leaves that part at its default and the record is still returned. Sorting is a separate
 * step on a copy, so callers can keep both orders.
 */
#include "game/matching/MatchSwoonixScriptable.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/json/Json.h"
#include "engine/resources/Resources.h"

namespace {

std::string LastSegment(std::string_view path) {
  // Without a slash the whole path is the name; "Room/Album/1" gives "1".
  if (size_t slash = path.find_last_of('/'); slash != std::string_view::npos) path.remove_prefix(slash + 1);
  return std::string(path);
}

std::string WithoutSuffix(std::string path, std::string_view suffix) {
  if (path.ends_with(suffix)) path.resize(path.size() - suffix.size());
  return path;
}

// Sprites are optional: a missing one is logged once here and the widget keeps its colour.
std::shared_ptr<const Engine::Sprite> OptionalSprite(Engine::Resources& resources, const std::string& path,
                                                     std::string_view owner) {
  if (path.empty()) return nullptr;
  // Stripping before appending makes "x" and "x.png" both look for "x.png".
  std::string file = WithoutSuffix(path, ".png") + ".png";
  if (!resources.Exists(file)) {
    Engine::Log::Warn("{}: no sprite '{}'", owner, path);
    return nullptr;
  }
  return resources.LoadSprite(file);
}

void ReadPhoto(Engine::Resources& resources, const nlohmann::json& json, MatchSwoonixScriptable& record,
               const std::string& file) {
  auto it = json.find("swoonixImages");
  if (it == json.end() || it->is_null()) return;
  if (it->is_string()) {
    // The stored path has no suffix, whichever way it was authored.
    std::string path = WithoutSuffix(it->get<std::string>(), ".json");
    record.swoonixImagesPath = path;
    std::optional<nlohmann::json> photo = resources.Exists(path + ".json") ? resources.LoadJson(path + ".json")
                                                                            : std::nullopt;
    // Returning here leaves the photo's defaults and a null sprite, and the caller still keeps the
    // profile.
    if (!photo || !photo->is_object()) {
      Engine::Log::Error("{}: swoonixImages names no photo record '{}'", file, path);
      return;
    }
    Engine::ReadRecord(*photo, record.swoonixImages, path + ".json");
    // Set after ReadRecord, so the path decides the name whatever the photo record holds.
    record.swoonixImages.name = LastSegment(path);
  } else if (it->is_object()) {
    Engine::ReadRecord(*it, record.swoonixImages, file);
    if (auto name = it->find("name"); name != it->end() && name->is_string())
      record.swoonixImages.name = name->get<std::string>();
  } else {
    Engine::Log::Error("{}: swoonixImages must be a photo record path or a photo record", file);
    return;
  }
  // Reached by both forms, path and inline object, once the photo's members are read.
  record.swoonixImagesSprite = OptionalSprite(resources, record.swoonixImages.photoComponent.image, file);
}

}  // namespace

std::vector<MatchSwoonixScriptable> MatchSwoonixScriptable::LoadProfiles(Engine::Resources& resources,
                                                                         std::string_view folder) {
  std::vector<MatchSwoonixScriptable> records;
  // An empty folder adds no slash, so the file is "Aira.json" and not "/Aira.json".
  std::string prefix = folder.empty() ? std::string() : std::string(folder) + "/";
  for (const std::string& fileName : resources.List(folder, ".json")) {
    std::string file = prefix + fileName;
    std::optional<nlohmann::json> json = resources.LoadJson(file);
    if (!json) continue;
    if (!json->is_object()) {
      Engine::Log::Error("{}: expected an object at the top level; skipped", file);
      continue;
    }
    MatchSwoonixScriptable record;
    Engine::ReadRecord(*json, record, file);
    // Cuts the five characters of ".json", so "Aira.json" gives "Aira"; this relies on the
    // listing's suffix filter.
    record.name = fileName.substr(0, fileName.size() - 5);
    ReadPhoto(resources, *json, record, file);
    record.profileSwoonixSprite = OptionalSprite(resources, record.profileSwoonixSpritePath, file);
    records.push_back(std::move(record));
  }
  return records;
}

std::vector<MatchSwoonixScriptable> MatchSwoonixScriptable::SortedByListOrder(
    std::vector<MatchSwoonixScriptable> records) {
  // Stable, so profiles sharing a listOrder are dealt in a repeatable order.
  std::stable_sort(records.begin(), records.end(),
                   [](const MatchSwoonixScriptable& a, const MatchSwoonixScriptable& b) {
                     return a.listOrder < b.listOrder;
                   });
  return records;
}
