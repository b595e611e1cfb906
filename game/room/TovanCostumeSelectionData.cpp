/*
 * Turns the JSON records of the hero's costume selection into data held to the limits in
 * Engine::Limits. LoadAll lists the folder, reads each file and hands its text to Parse, which
 * fills a fresh record, shortens texts and lists, drops items with a bad price and only then
 * passes the record out. A file that gives no text or doesn't parse is skipped, so the other
 * records stay usable. Skins takes a finished record and flattens it into pairs of member and skin
 * name.
 */
#include "game/room/TovanCostumeSelectionData.h"

#include <fmt/format.h>

#include "engine/core/Limits.h"
#include "engine/core/Log.h"
#include "engine/json/Json.h"
#include "engine/resources/Resources.h"

namespace {

// The limit counts bytes, and a text exactly at it is left alone. `member` is only a label for the
// log: the callers pass "hair", "outfit" or "body" for a whole group of texts.
void Cut(std::string& text, std::string_view file, std::string_view member) {
  if (text.size() <= Engine::Limits::MaxSelectionTextBytes) return;
  Engine::Log::Error("{}: \"{}\" is longer than {} bytes; it is cut", file, member,
                     Engine::Limits::MaxSelectionTextBytes);
  text = std::string(Engine::Limits::CutToBytes(text, Engine::Limits::MaxSelectionTextBytes));
}

// A price below 0 or above the limit would pay the player or drain him: the choice is left out.
bool PriceOk(int price, std::string_view file, std::string_view what) {
  if (price >= 0 && price <= Engine::Limits::MaxSelectionPrice) return true;
  Engine::Log::Error("{}: {} has the price {} (0 to {} allowed); it is left out", file, what, price,
                     Engine::Limits::MaxSelectionPrice);
  return false;
}

// Keeps the front of the list, so the order in the file decides which choices survive. The early
// return means resize can only shrink the list, never add blank items.
template <class T> void Hold(std::vector<T>& list, std::string_view file, std::string_view member) {
  if (list.size() <= Engine::Limits::MaxSelectionChoices) return;
  Engine::Log::Error("{}: \"{}\" has {} choices; the first {} are kept", file, member, list.size(),
                     Engine::Limits::MaxSelectionChoices);
  list.resize(Engine::Limits::MaxSelectionChoices);
}

void CutAll(HairData& h, std::string_view file) {
  for (auto* s : {&h.hairName, &h.hairDescription, &h.hairType, &h.hair}) Cut(*s, file, "hair");
}
void CutAll(OutfitData& o, std::string_view file) {
  for (auto* s : {&o.outfitName, &o.outfitDescription, &o.outfitType, &o.shirt, &o.pants, &o.jacket, &o.shock,
                  &o.shoe, &o.hat, &o.glasses, &o.earrings, &o.necklace})
    Cut(*s, file, "outfit");
}

}  // namespace

namespace TovanCostumeSelections {

// `out` is assigned only at the very end, so after a false it still holds what the caller put
// there.
bool Parse(std::string_view text, std::string_view file, TovanCostumeSelectionData& out) {
  std::optional<nlohmann::json> json = Engine::ParseJson(text, file);
  if (!json) return false;
  if (!json->is_object()) {
    Engine::Log::Error("{}: expected an object at the top level; skipped", file);
    return false;
  }
  TovanCostumeSelectionData data;
  Engine::ReadRecord(*json, data, file);
  for (auto* s : {&data.bodySkin, &data.browSkin, &data.eyeSkin}) Cut(*s, file, "body");
  CutAll(data.hairDefault, file);
  CutAll(data.outfitDefault, file);
  // The lists are shortened before the prices are checked, so an item past the limit doesn't move
  // up when an earlier one is dropped. Only listed items have their price checked; the two
  // defaults get price 0 in AddDefaultCostume.
  Hold(data.hairList, file, "hairList");
  Hold(data.outfitList, file, "outfitList");
  std::erase_if(data.hairList, [&](HairData& h) {
    CutAll(h, file);
    return !PriceOk(h.price, file, fmt::format("the hair \"{}\"", Engine::Log::Quote(h.hairName)));
  });
  std::erase_if(data.outfitList, [&](OutfitData& o) {
    CutAll(o, file);
    return !PriceOk(o.price, file, fmt::format("the outfit \"{}\"", Engine::Log::Quote(o.outfitName)));
  });
  out = std::move(data);
  return true;
}

std::vector<std::pair<std::string, TovanCostumeSelectionData>> LoadAll(const Engine::Resources& resources) {
  std::vector<std::pair<std::string, TovanCostumeSelectionData>> records;
  std::vector<std::string> files = resources.List(Folder, ".json");
  if (files.size() > Engine::Limits::MaxSelectionRecords) {
    Engine::Log::Error("{}: {} selection records; the first {} are read", Folder, files.size(),
                       Engine::Limits::MaxSelectionRecords);
    files.resize(Engine::Limits::MaxSelectionRecords);
  }
  for (const std::string& name : files) {
    const std::string path = std::string(Folder) + "/" + name;
    std::optional<std::string> text = resources.LoadText(path, Engine::Limits::MaxRecordFileBytes);
    if (!text) continue;
    TovanCostumeSelectionData data;
    if (!Parse(*text, path, data)) continue;
    // Strips the 5 characters of ".json", the ending asked of List: "Summer.json" is stored as
    // "Summer", the form the manager compares with the stored selection.
    records.emplace_back(name.substr(0, name.size() - 5), std::move(data));
  }
  return records;
}

std::vector<std::pair<std::string, std::string>> Skins(const TovanCostumeSelectionData& d) {
  std::vector<std::pair<std::string, std::string>> out;
  // An empty skin name means the item puts nothing in that slot, so it gives no pair.
  auto add = [&out](const std::string& member, const std::string& skin) {
    if (!skin.empty()) out.emplace_back(member, skin);
  };
  add("bodySkin", d.bodySkin);
  add("browSkin", d.browSkin);
  add("eyeSkin", d.eyeSkin);
  auto hair = [&](const std::string& where, const HairData& h) { add(where + ".hair", h.hair); };
  auto outfit = [&](const std::string& where, const OutfitData& o) {
    add(where + ".shirt", o.shirt);
    add(where + ".pants", o.pants);
    add(where + ".jacket", o.jacket);
    add(where + ".shock", o.shock);
    add(where + ".shoe", o.shoe);
    add(where + ".hat", o.hat);
    add(where + ".glasses", o.glasses);
    add(where + ".earrings", o.earrings);
    add(where + ".necklace", o.necklace);
  };
  hair("hairDefault", d.hairDefault);
  outfit("outfitDefault", d.outfitDefault);
  // The index in the label is the place in the list after Parse has dropped items: the second hair
  // left gives "hairList[1].hair".
  for (size_t i = 0; i < d.hairList.size(); ++i) hair(fmt::format("hairList[{}]", i), d.hairList[i]);
  for (size_t i = 0; i < d.outfitList.size(); ++i) outfit(fmt::format("outfitList[{}]", i), d.outfitList[i]);
  return out;
}

}  // namespace TovanCostumeSelections
