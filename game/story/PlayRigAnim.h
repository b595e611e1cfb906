#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Signal.h"
#include "engine/flowchart/Command.h"
#include "engine/routine/Routine.h"
#include "game/story/RigView.h"

namespace Engine {
class AnimationState;
class Skin;
class SkeletonData;
class Object;
}  // namespace Engine

enum class ItemType { Outfit = 0, Pants = 1, Jacket = 2, Shoe = 3, Bag = 4, Hat = 5 };

// What both story rig commands share: a figure's look for one moment of the story (skins and
// the animation tracks), blinking, action animations and the setters the episode invokes.
// Tracks: 0 main, 2 brow, 3 eye, 4 mouth, 5 action, 11 blink.
class StoryRigCommand : public Engine::Command {
 public:
  static constexpr int BrowTrack = 2, EyeTrack = 3, MouthTrack = 4, ActionTrack = 5, BlinkTrack = 11;

  int id = 0;
  RigView skeletonAnimation;
  Engine::AnimationState* rigAnimationState = nullptr;
  std::string characterName;
  std::string browName, eyeName, mouthName;
  std::string blushSkin, lipstickSkin, makeupSkin;
  std::string outfitSkin, pantsSkin, jacketSkin, shoeSkin, bagSkin, hatSkin;
  std::string accHatSkin, accEarringsSkin, accNecklaceSkin, accGlassesSkin;
  std::string baseSkin = "default";
  std::string browSkin, eyeSkin, hairSkin;
  std::string bodyCutType = "full";
  std::shared_ptr<Engine::Skin> characterSkin;
  std::string animationName;
  std::string idleAnimationName;
  std::string actionAnimationName;
  float timeScale = 1;
  bool loop = false;
  bool sideCut = false;
  bool waitUntilFinished = true;
  float scaleX = 0.13f, scaleY = 0.13f, scaleZ = 1;
  int sortingOrder = 1;
  bool startBlinkAnimation = false;
  bool onEnter = false;
  float minimumDelay = 3, maximumDelay = 6;
  std::string blinkAnimationName;

  std::string GetSummary() const override;
  Engine::Color GetButtonColor() const override;

  // Setters: stored, shown at the next enter.
  void SetAnimationName(const std::string& v) { animationName = v; }
  void SetBrowName(const std::string& v) { browName = v; }
  void SetEyeName(const std::string& v) { eyeName = v; }
  void SetMouthName(const std::string& v) { mouthName = v; }
  void SetLoop(bool v) { loop = v; }
  void SetOutfitSkin(const std::string& v) { outfitSkin = v; }
  void SetPantsSkin(const std::string& v) { pantsSkin = v; }
  void SetJacketSkin(const std::string& v) { jacketSkin = v; }
  void SetHatSkin(const std::string& v) { hatSkin = v; }
  void SetLipstickSkin(const std::string& v) { lipstickSkin = v; }
  void SetMakeupSkin(const std::string& v) { makeupSkin = v; }
  void SetAccHatSkin(const std::string& v) { accHatSkin = v; }
  void SetAccEarringsSkin(const std::string& v) { accEarringsSkin = v; }
  void SetAccGlassesSkin(const std::string& v) { accGlassesSkin = v; }
  void SetAccNecklaceSkin(const std::string& v) { accNecklaceSkin = v; }
  void SetEyeSkin(const std::string& v) { eyeSkin = v; }
  void SetHairSkin(const std::string& v) { hairSkin = v; }
  void SetBaseSkin(const std::string& v) { baseSkin = v; }
  void SetBlinkAnimationName(const std::string& v) { blinkAnimationName = v; }
  void GetBaseSkin() {}
  virtual void SetScale(float x, float y, float z);

  void Equip(const std::string& itemSkin, ItemType itemType, const std::string& character);
  virtual void StartBlinkAnimation(const std::string& name);
  void StopBlinkAnimation();
  bool blinkIsPending() const { return blinkPendingFlag_; }
  virtual void StartActionAnimation(int trackNumber, const std::string& name, float delay, bool loopIt);
  void StopActionAnimation(int trackNumber, float delay);

  bool blinking() const { return CR_running; }

 protected:
  // The state to play on: the one taken at the last enter, else the view's own (so blinking
  // and action animations asked for before the first enter still play).
  Engine::AnimationState* State() const;
  // Skins: the character skin from `bodyNames`, the combined one from it and `equipment`.
  void ComposeCharacterSkin(const std::vector<const std::string*>& bodyNames);
  void ComposeCombinedSkin(const std::vector<const std::string*>& equipment);
  void ApplyScale();
  void PlayOnce(int track, const std::string& name);
  // Waits for the first completion on any track, or continues at once when nothing plays.
  void HoldOrContinue();
  void CompleteDelegate();
  void StartBlinkRoutine();
  Engine::Routine BlinkRoutine();
  void ApplySavedCasualLook();

  bool CR_running = false;
  Engine::RoutineHandle blinkRoutine;
  Engine::ScopedConnection completeConnection_;
  bool blinkPendingFlag_ = false;
};

// A story figure's look, held by the command on its skeleton object (see the Part on story
// character animation): enter it (`enter Name`) to show what its fields say.
class PlayRigAnim : public StoryRigCommand {
 public:
  static const std::vector<std::string> UlvaDeformFixAnimations;
  // Skeleton data already repaired, for the whole run. Held weakly: data freed with its runtime
  // must not make new data at the same address count as repaired.
  static std::vector<std::weak_ptr<const Engine::SkeletonData>>& ulvaDeformFixedData();
  // Drops the Ulva eye-mesh deforms from the hero's six eye animations, once per data.
  static void StripUlvaSurprisedEyeDeform(const std::shared_ptr<const Engine::SkeletonData>& data);

  void OnEnter() override;
  // Starts at once when the object is active, else when it is next enabled.
  void StartBlinkAnimation(const std::string& name) override;
  void StopBlinkAnimation();
  void SetBlushSkin(const std::string& v) { blushSkin = v; }
  void SetBrowSkin(const std::string& v) { browSkin = v; }

  void SetSideCut(const std::string& character, bool is_chat_custome, bool is_static);
  void SetFrontCut(const std::string& character);
  void SetSide(const std::string& character, bool is_chat_custome, bool is_static);
  void SetFront(const std::string& character);

  void Awake() override;
  void OnEnable() override;
  void Start() override;

 private:
  void Compose();
};

// The variant with a cut and a full view container, its main animation also looping on track 5.
class PlayRigAnimGraphics : public StoryRigCommand {
 public:
  Engine::Object* cutParent = nullptr;
  Engine::Object* frontParent = nullptr;

  PlayRigAnimGraphics() { scaleX = scaleY = scaleZ = 0; }
  void OnEnter() override;
  void SetScale(float x, float y, float z) override;
  void StartBlinkAnimation(const std::string& name) override;
  void StartActionAnimation(int trackNumber, const std::string& name, float delay, bool loopIt) override;
  void SetSideCut(const std::string& character, const std::string& color);
  void SetFrontCut(const std::string& character);
  void SetSide(const std::string& character);
  void SetFront(const std::string& character);
  void RotateTo(bool left, float animDuration);
  void SetPosition(bool) {}
  void MoveToPosition() {}
  void SetTarget() {}

  void Awake() override;
  void Start() override;
  void OnDisable() override;

 private:
  void Compose();
};

// The look a portrait copies (a plain record on the portrait's skeleton object).
class PlayRigAnimThumbnail : public Engine::Component {
 public:
  std::string characterName, browName, eyeName, mouthName;
  std::string lipstickSkin, makeupSkin, outfitSkin, pantsSkin, jacketSkin, shoeSkin, bagSkin, hatSkin;
  std::string accHatSkin, accEarringsSkin, accNecklaceSkin, accGlassesSkin, baseSkin, hairSkin, browSkin, eyeSkin;
  std::string animationName, idleAnimationName, actionAnimationName, blinkAnimationName;
  float timeScale = 1;
  bool loop = false, startBlinkAnimation = false, onEnter = false;
  float minimumDelay = 3, maximumDelay = 6;
  StoryRigCommand* playRigAnim = nullptr;
  bool isGraphics = false;
  int id = 0;
};

namespace Engine {
class Stage;
}

// A portrait copy of a story figure's look on a canvas skeleton at a stage position.
class CharacterThumbnail : public Engine::Command {
 public:
  RigView skeletonAnimation;
  PlayRigAnimThumbnail* skeletonThumbnail = nullptr;
  Engine::Stage* stage = nullptr;
  Engine::Vec2 offsets;
  PlayRigAnimGraphics* character = nullptr;
  PlayRigAnim* characterDefault = nullptr;
  std::shared_ptr<Engine::Skin> characterSkin;
  Engine::AnimationState* rigAnimationState = nullptr;
  float minimumDelay = 3, maximumDelay = 6;

  void Setup();
  void SetCostume();
  void OnEnter() override;
  void SetPosition(const std::string& position, bool bottom);
  void HideShowCharacters(bool set);
  void StartBlinkAnimation(const std::string& name);
  void StopBlinkAnimation();
  void StartActionAnimation(int trackNumber, const std::string& name, float delay, bool loopIt);
  // The record's setters.
  void SetAnimationName(const std::string& v) { if (skeletonThumbnail) skeletonThumbnail->animationName = v; }
  void SetBrowName(const std::string& v) { if (skeletonThumbnail) skeletonThumbnail->browName = v; }
  void SetEyeName(const std::string& v) { if (skeletonThumbnail) skeletonThumbnail->eyeName = v; }
  void SetMouthName(const std::string& v) { if (skeletonThumbnail) skeletonThumbnail->mouthName = v; }
  void SetLoop(bool v) { if (skeletonThumbnail) skeletonThumbnail->loop = v; }
  void SetOutfitSkin(const std::string& v) { if (skeletonThumbnail) skeletonThumbnail->outfitSkin = v; }
  void SetJacketSkin(const std::string& v) { if (skeletonThumbnail) skeletonThumbnail->jacketSkin = v; }
  void SetPantsSkin(const std::string& v) { if (skeletonThumbnail) skeletonThumbnail->pantsSkin = v; }
  void SetHairSkin(const std::string& v) { if (skeletonThumbnail) skeletonThumbnail->hairSkin = v; }
  void SetBaseSkin(const std::string& v) { if (skeletonThumbnail) skeletonThumbnail->baseSkin = v; }

  void Awake() override;
  bool blinking() const { return CR_running; }

 private:
  StoryRigCommand* Source() const;
  Engine::Routine BlinkRoutine();
  bool CR_running = false;
  Engine::RoutineHandle blinkRoutine;
};
