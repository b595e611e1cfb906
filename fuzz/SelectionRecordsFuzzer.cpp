// The hero's costume selection records from arbitrary bytes: what the reader lets through is
// held to the limits (choices, prices, names), so the scene can show and charge it safely.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/Limits.h"
#include "fuzz/FuzzSupport.h"
#include "game/room/TovanCostumeSelectionData.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Fuzz::QuietLog();
  return 0;
}

namespace {

bool ShortEnough(const std::string& s) { return s.size() <= Engine::Limits::MaxSelectionTextBytes; }

bool PriceOk(int price) { return price >= 0 && price <= Engine::Limits::MaxSelectionPrice; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  Fuzz::ResetLog();
  TovanCostumeSelectionData record;
  const bool read = TovanCostumeSelections::Parse(text, "fuzz.json", record);
  FUZZ_CHECK(Fuzz::Logged().bytes <= Fuzz::OutputBound(size));
  if (!read) {
    FUZZ_CHECK(Fuzz::Logged().lines > 0);  // a refusal always says why
    return 0;
  }
  FUZZ_CHECK(record.hairList.size() <= Engine::Limits::MaxSelectionChoices);
  FUZZ_CHECK(record.outfitList.size() <= Engine::Limits::MaxSelectionChoices);
  for (const HairData& h : record.hairList) FUZZ_CHECK(PriceOk(h.price) && ShortEnough(h.hair));
  for (const OutfitData& o : record.outfitList) {
    FUZZ_CHECK(PriceOk(o.price));
    for (const std::string* s : {&o.shirt, &o.pants, &o.jacket, &o.shock, &o.shoe, &o.hat, &o.glasses, &o.earrings,
                                 &o.necklace, &o.outfitName, &o.outfitDescription})
      FUZZ_CHECK(ShortEnough(*s));
  }
  for (const std::string* s : {&record.bodySkin, &record.browSkin, &record.eyeSkin}) FUZZ_CHECK(ShortEnough(*s));
  for (const auto& [member, skin] : TovanCostumeSelections::Skins(record)) FUZZ_CHECK(!skin.empty() && ShortEnough(skin));
  return 0;
}
