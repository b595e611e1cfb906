#pragma once
#include <array>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "game/story/Feature.h"

namespace Engine {
class Object;
}  // namespace Engine

// The older sprite chooser of the hero's look: six parts (hair, outfit and jacket, casual and
// jersey) paged through their sprites and sold for diamonds; each index and purchase is stored at
// once ("<part>_room", "paid_<part>_<index>"). Indices beyond the six parts (the school tab's
// buttons ask for 6 to 8) are ignored.
class FeatureManager : public Engine::Component {
 public:
  static inline const std::array<std::string, 6> Parts = {"YouHair",       "YouOutfit",      "YouJacket",
                                                          "YouHairJersey", "YouOutfitJersey", "YouJacketJersey"};
  static FeatureManager* instance;

  std::vector<Feature> features;
  int currFeature = 0;
  Engine::Object* hairParticle = nullptr;
  Engine::Object* outfitParticle = nullptr;
  Engine::Object* jacketParticle = nullptr;

  void Awake() override;
  void OnEnable() override;
  void OnDestroy() override;

  void LoadFeatures();
  void NextChoice(int i);
  void PreviousChoice(int i);
  void SetCurrent(int index);
  void BuyOrWear(int i);

  // 2 diamonds for a hairstyle, 1 for an outfit or a jacket.
  static int Price(int part) { return part % 3 == 0 ? 2 : 1; }
  static std::string RoomKey(int part) { return Parts[static_cast<size_t>(part)] + "_room"; }
  static std::string PaidKey(int part, int index) {
    return "paid_" + Parts[static_cast<size_t>(part)] + "_" + std::to_string(index);
  }
  // Whether the player may wear `index` of `part`: the first of each is free.
  bool Owned(int part, int index) const;

 private:
  bool Valid(int i) const;
  void PlayParticle(int part);
};
