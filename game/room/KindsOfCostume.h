#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "game/room/Look.h"

namespace Engine {
class Resources;
class SkeletonData;
}  // namespace Engine

// One costume item, authored as a record "Room/Characters/<id>/Costume/<Kind>/<nn>_<Name>.json".
// Only the fields of its kind are worn (see WornNames). `iconSkeleton` is the skeleton data the
// item's icon is drawn with, given by the character that loads it.
struct KindsOfCostume {
  Engine::Vec2 iconPosition;
  CostumeType costumeType = CostumeType::outfit;
  std::string defaultSkin;
  Outfit outfit;
  Accessories accessories;
  Hair hair;
  int price = 0;
  int unlocked = 1;
  int bought = 0;
  std::string costumeTittle;
  std::string description;
  // The record's resource name (file name without ".json"), for log lines.
  std::string name;
  std::shared_ptr<const Engine::SkeletonData> iconSkeleton;

  // The skin names this item puts on, in composition order of its icon.
  std::vector<std::string> WornNames() const;
};

// Items of one kind a character can have; more are left out with a log line.
inline constexpr size_t MaxCostumeItems = 256;

// Every item record in `folder` in the resource system's byte-wise order (stable run to run, so
// stored indices keep pointing at the same item). Broken records are logged and skipped.
std::vector<KindsOfCostume> LoadCostumeItems(const Engine::Resources& resources, const std::string& folder);
