#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Engine {
class Resources;
}  // namespace Engine

// One outfit of the hero's costume selection: its texts, its price (0 free; `isDiamond` false
// means coins) and the skins it puts on.
struct OutfitData {
  std::string outfitName, outfitDescription, outfitType;
  int price = 0;
  bool isDiamond = false;
  std::string shirt, pants, jacket, shock, shoe, hat, glasses, earrings, necklace;

  template <class V> void Fields(V& v) {
    v("outfitName", outfitName);
    v("outfitDescription", outfitDescription);
    v("outfitType", outfitType);
    v("price", price);
    v("isDiamond", isDiamond);
    v("shirt", shirt);
    v("pants", pants);
    v("jacket", jacket);
    v("shock", shock);
    v("shoe", shoe);
    v("hat", hat);
    v("glasses", glasses);
    v("earrings", earrings);
    v("necklace", necklace);
  }
};

struct HairData {
  std::string hairName, hairDescription, hairType;
  int price = 0;
  bool isDiamond = false;
  std::string hair;

  template <class V> void Fields(V& v) {
    v("hairName", hairName);
    v("hairDescription", hairDescription);
    v("hairType", hairType);
    v("price", price);
    v("isDiamond", isDiamond);
    v("hair", hair);
  }
};

// A selection record "Room/Characters/You/Data_Selection/<name>.json", found by its name.
struct TovanCostumeSelectionData {
  std::string bodySkin, browSkin, eyeSkin;
  HairData hairDefault;
  OutfitData outfitDefault;
  std::vector<HairData> hairList;
  std::vector<OutfitData> outfitList;

  template <class V> void Fields(V& v) {
    v("bodySkin", bodySkin);
    v("browSkin", browSkin);
    v("eyeSkin", eyeSkin);
    v("hairDefault", hairDefault);
    v("outfitDefault", outfitDefault);
    v("hairList", hairList);
    v("outfitList", outfitList);
  }
};

enum class CostumeSelectionState { none = 0, selectionOutfit = 1, selectionHair = 2 };

namespace TovanCostumeSelections {
inline constexpr const char* Folder = "Room/Characters/You/Data_Selection";

// Reads one record's text (named `file` in the log). Null-free: a malformed text is logged with
// its position and gives false. Lists past their limit, prices out of range and over-long names
// are logged and held to the limits, so what comes back is safe to show and to charge.
bool Parse(std::string_view text, std::string_view file, TovanCostumeSelectionData& out);
// Every record of the folder by name, in listing order (the last of a name wins when looked up).
std::vector<std::pair<std::string, TovanCostumeSelectionData>> LoadAll(const Engine::Resources& resources);
// The skin names a record puts on the figure, with the member that names each (for checks).
std::vector<std::pair<std::string, std::string>> Skins(const TovanCostumeSelectionData& data);
}  // namespace TovanCostumeSelections
