#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "game/room/Look.h"
#include "game/room/RigTemplates.h"

namespace Engine {
class Prefs;
class Skin;
}  // namespace Engine

// The hero's figure in the costume selection: the chosen skin names, the look they make and the
// thirteen "<nameID>_Selection_" keys the story figures read it back from. Sits on an object with
// a skeleton view (FigureView).
class TovanSelectionCharacters : public Engine::Component {
 public:
  std::string nameID = "You";
  Model baseModel;
  std::shared_ptr<Engine::Skin> characterSkin;
  std::string characterHair, characterClothes, characterPants, characterShocks, characterShoes, characterJacket,
      characterAccNeckless, characterAccEarrings, characterAccHat, characterAccGlasses;
  std::string idleAnimation = "Action/Idle";
  std::string poseAnimation = "Pose/Front/Stand";

  void Start() override;

  // The chosen names into the model, then the figure's skin.
  void SetCostume();
  void Setup() { SetCostume(); }
  void SetOutfit();
  void SetHairs();
  void SetAccessories();
  void UpdateCharacterSkin();
  void SaveSelectionCostumeData(Engine::Prefs& prefs) const;
  void SetAnimation(const std::string& action, int track, bool loop);
  void AddAnimation(const std::string& animation, int track, bool loop);
  void StopActionAnimation(int track, float delay);

  // The fourteen layers of a look in the order they are put on (empty names included).
  static std::vector<std::string> Layers(const Model& model);
  FigureView view() const { return FigureView::On(gameObject()); }
};
