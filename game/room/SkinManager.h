#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/routine/Routine.h"
#include "game/room/KindsOfCostume.h"
#include "game/room/Look.h"
#include "game/room/RigTemplates.h"

namespace Engine {
class Skin;
class Object;
class Runtime;
}  // namespace Engine

// A room character: loads its costume items, remembers the worn item of each kind, composes its
// look from skins of the shared skeleton and drives its idle, blink and expression tracks. Sits on
// an object with a world or canvas skeleton view (FigureView).
class SkinManager : public Engine::Component {
 public:
  static constexpr const char* BlinkName = "Eye/You/Blink";

  int SortNum = 0;
  int unlocked = 1;
  std::string nameID;
  std::shared_ptr<Engine::Skin> characterSkin;
  Model baseModel;
  std::string whenLike, whenDislike;
  BaseSkin skinDefault;
  std::string baseCharacterAnimation;
  Expression baseCharacterExpression;
  ComboAnimations comboAnimations;
  ListAnimation actionAnimation, mouthAnimation;

  std::vector<KindsOfCostume> outfit;
  int outfitSelected = 0;
  std::vector<KindsOfCostume> shoes;
  int shoesSelected = 0;
  std::vector<KindsOfCostume> jacket;
  int jacketSelected = 0;
  std::vector<KindsOfCostume> hair;
  int hairSelected = 0;
  std::vector<KindsOfCostume> accessories;
  int accesoriesSelected = 0;
  std::vector<KindsOfCostume> hat;
  int hatSelected = 0;
  std::vector<KindsOfCostume> glasses;
  int glassesSelected = 0;
  std::vector<KindsOfCostume> earrings;
  int earringsSelected = 0;

  bool isFlirt = false;
  FlirtDialogue flirtDialogue;
  Model flirtBaseModel;
  std::string bikiniTarget;
  std::string idleFlirt, mouthIdle, eyeIdle;
  std::string whenLikeFlirt, whenDisLikeFlirt, whenLikeMouthFlirt, whenDisLikeMouthFlirt, whenLikeEyeFlirt,
      whenDisLikeEyeFlirt;
  FlirtCostume flirtCostume;
  bool startBlinkAnimation = false;
  bool CR_running = false;
  std::string blinkAnimationName;
  bool blinkRoutineStatus = false;
  Engine::RoutineHandle blinkRoutine;
  float minimumDelay = 4.0f;
  float maximumDelay = 15.0f;

  void Awake() override;
  void Start() override;

  void setup();
  void LoadCostume();
  void SaveCostume();
  bool CheckCostume(CostumeType type, int target) const;
  void SetCostume();
  void SetBaseAppearance();
  void SetOutfit();
  void SetHairs();
  void SetAccessories();
  void UpdateCharacterSkin();
  void ChangeSkinData() { UpdateCharacterSkin(); }
  void UpdateCombinedSkin();
  void SetFlirtCostume(int target);
  void SetAnimation(const std::string& action, int track, bool loop);
  void AddAnimation(const std::string& animation, int track, bool loop);
  void StopActionAnimation(int trackNumber, float delay);
  void StartBlinkAnimation(const std::string& name);
  void StopBlinkAnimation();
  int SetSortNum();
  int loadUnlockData();
  void GetCostumeData();

  // The figure's view (world or canvas).
  FigureView view() const { return FigureView::On(gameObject()); }
  // The worn item of a list at a stored index, or null for an empty list. An index beyond the
  // list (the content changed since it was saved) is logged and read as 0.
  const KindsOfCostume* Worn(const std::vector<KindsOfCostume>& list, int& index, const char* kind) const;
  // Loads only these kinds' indices (the match-3 UI copy reads five of them).
  void LoadCostumeIndices(bool allKinds);

 private:
  bool InFlirtScene() const;
  Engine::Routine BlinkRoutine();
  // The look's layers in composition order.
  std::vector<std::string> Layers() const;
  std::string lastComposedFrom_;
};

// A character template "Room/Prefabs/Characters/<n>.<id>": the authored fields of SkinManager.
struct CharacterTemplate {
  std::string nameID;
  int unlocked = 1;
  Model baseModel;
  std::string whenLike, whenDislike;
  BaseSkin skinDefault;
  std::string baseCharacterAnimation;
  Expression baseCharacterExpression;
  ComboAnimations comboAnimations;
  ListAnimation actionAnimation, mouthAnimation;
  bool isFlirt = false;
  FlirtDialogue flirtDialogue;
  Model flirtBaseModel;
  std::string bikiniTarget, idleFlirt, mouthIdle, eyeIdle;
  std::string whenLikeFlirt, whenDisLikeFlirt, whenLikeMouthFlirt, whenDisLikeMouthFlirt, whenLikeEyeFlirt,
      whenDisLikeEyeFlirt;
  bool startBlinkAnimation = true;
  float minimumDelay = 4.0f, maximumDelay = 15.0f;
  // The rig template its figure shows, and the figure's scale in its scene.
  std::string rigTemplate;
  float scale = 1;

  template <class V> void Fields(V& v) {
    v("nameID", nameID);
    v("unlocked", unlocked);
    v("baseModel", baseModel);
    v("whenLike", whenLike);
    v("whenDislike", whenDislike);
    v("skinDefault", skinDefault);
    v("baseCharacterAnimation", baseCharacterAnimation);
    v("baseCharacterExpression", baseCharacterExpression);
    v("comboAnimations", comboAnimations);
    v("actionAnimation", actionAnimation);
    v("mouthAnimation", mouthAnimation);
    v("isFlirt", isFlirt);
    v("flirtDialogue", flirtDialogue);
    v("flirtBaseModel", flirtBaseModel);
    v("bikiniTarget", bikiniTarget);
    v("idleFlirt", idleFlirt);
    v("mouthIdle", mouthIdle);
    v("eyeIdle", eyeIdle);
    v("whenLikeFlirt", whenLikeFlirt);
    v("whenDisLikeFlirt", whenDisLikeFlirt);
    v("whenLikeMouthFlirt", whenLikeMouthFlirt);
    v("whenDisLikeMouthFlirt", whenDisLikeMouthFlirt);
    v("whenLikeEyeFlirt", whenLikeEyeFlirt);
    v("whenDisLikeEyeFlirt", whenDisLikeEyeFlirt);
    v("startBlinkAnimation", startBlinkAnimation);
    v("minimumDelay", minimumDelay);
    v("maximumDelay", maximumDelay);
    v("rigTemplate", rigTemplate);
    v("scale", scale);
  }
};

namespace CharacterTemplates {
inline constexpr const char* Folder = "Room/Prefabs/Characters";
// Every template's name (file name without ".json") in the resource system's order.
std::vector<std::string> List(Engine::Runtime& runtime);
// Builds the character of template `name` under `parent`: an object named `name` with a skeleton
// view (a canvas one when `inCanvas`) and its SkinManager, which composes itself when it awakes.
// Null (logged) when the template is missing.
Engine::Object* Spawn(Engine::Runtime& runtime, const std::string& name, Engine::Object* parent, bool inCanvas);
}  // namespace CharacterTemplates
