/*
 * Loads costume items from their records and translates between kind numbers, key words and the
 * skins a kind wears. LoadCostumeItems reads each file into a plain record first, then checks the
 * kind and price while moving the values into the item used by the game. WornNames later picks
 * from that item just the skins its kind puts on.
 */
#include "game/room/KindsOfCostume.h"

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"

// The result is a string literal, so it stays valid and needs no freeing. The return after the
// switch covers a value outside the enumeration.
const char* CostumeKeyWord(CostumeType type) {
  switch (type) {
    case CostumeType::outfit: return "Outfit";
    case CostumeType::hair: return "Hair";
    case CostumeType::accessories: return "Accessories";
    case CostumeType::jacket: return "Jacket";
    case CostumeType::shoes: return "Shoes";
    case CostumeType::hat: return "Hat";
    case CostumeType::earrings: return "Earrings";
    case CostumeType::glasses: return "Glasses";
  }
  return "Outfit";
}

// The range is tested before the cast, so the result is one of the eight kinds: 7 gives glasses, 8
// or -1 is logged and gives outfit.
CostumeType CostumeTypeFromInt(int value, const std::string& where) {
  if (value < 0 || value >= CostumeTypeCount) {
    Engine::Log::Error("{}: costumeType {} is not a costume kind (0..7); read as outfit", where, value);
    return CostumeType::outfit;
  }
  return static_cast<CostumeType>(value);
}

// Names can be empty where the item leaves a layer bare. An outfit covers all five clothing
// layers, while jacket and shoes items take their few from the same `outfit` member.
std::vector<std::string> KindsOfCostume::WornNames() const {
  switch (costumeType) {
    case CostumeType::outfit:
      return {outfit.clothesSkin, outfit.pantsSkin, outfit.shocksSkin, outfit.shoesSkin, outfit.JacketSkin};
    case CostumeType::hair: return {hair.hairSkin};
    case CostumeType::jacket: return {outfit.JacketSkin};
    case CostumeType::shoes: return {outfit.shocksSkin, outfit.shoesSkin};
    case CostumeType::accessories: return {accessories.accessoriesSkin};
    case CostumeType::hat: return {accessories.hatSkin};
    case CostumeType::earrings: return {accessories.earringsSkin};
    case CostumeType::glasses: return {accessories.glassesSkin};
  }
  return {};
}

namespace {

// The record as authored: the kind is a number.
struct CostumeRecord {
  Engine::Vec2 iconPosition;
  // Kept as a plain number so that a value out of range can still be logged with its file before
  // it becomes a CostumeType.
  int costumeType = 0;
  std::string defaultSkin;
  Outfit outfit;
  Accessories accessories;
  Hair hair;
  // A price that is missing or not a number stays below 0: not for sale.
  int price = -1;
  int unlocked = 1;
  int bought = 0;
  std::string costumeTittle;
  std::string description;
  template <class V> void Fields(V& v) {
    v("iconPosition", iconPosition);
    v("costumeType", costumeType);
    v("defaultSkin", defaultSkin);
    v("outfit", outfit);
    v("accessories", accessories);
    v("hair", hair);
    v("price", price);
    v("unlocked", unlocked);
    v("bought", bought);
    v("costumeTittle", costumeTittle);
    v("description", description);
  }
};

}  // namespace

std::vector<KindsOfCostume> LoadCostumeItems(const Engine::Resources& resources, const std::string& folder) {
  std::vector<KindsOfCostume> items;
  for (auto& [name, r] : resources.LoadRecords<CostumeRecord>(folder)) {
    // Tested before adding, so a folder with exactly MaxCostumeItems records loads whole and
    // without a log line; one more record triggers the message.
    if (items.size() == MaxCostumeItems) {
      Engine::Log::Error("{}: more than {} costume items; the rest are left out", folder, MaxCostumeItems);
      break;
    }
    KindsOfCostume item;
    item.iconPosition = r.iconPosition;
    item.costumeType = CostumeTypeFromInt(r.costumeType, folder + "/" + name + ".json");
    item.defaultSkin = std::move(r.defaultSkin);
    item.outfit = std::move(r.outfit);
    item.accessories = std::move(r.accessories);
    item.hair = std::move(r.hair);
    // A negative price is kept as it is and the item stays in the list. Dropping it would shift
    // the indices of the items after it.
    item.price = r.price;
    if (r.price < 0)
      Engine::Log::Error("{}/{}.json: \"price\" is not a number of 0 or more; the item is not sold", folder, name);
    item.unlocked = r.unlocked;
    item.bought = r.bought;
    item.costumeTittle = std::move(r.costumeTittle);
    item.description = std::move(r.description);
    item.name = name;
    items.push_back(std::move(item));
  }
  return items;
}
