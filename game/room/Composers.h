#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/routine/Routine.h"
#include "game/room/KindsOfCostume.h"
#include "game/room/Look.h"
#include "game/room/SkinManager.h"

namespace Engine {
class Object;
class Skin;
}  // namespace Engine

// Implemented by the talking-scene managers: the character their scene created. The composers
// that copy a character's look find theirs by search.
class TalkingCharacterSource {
 public:
  virtual ~TalkingCharacterSource() = default;
  virtual SkinManager* talkingCharacter() const = 0;
};

// Blinks a figure with a character's blink name and rhythm (its state kept in that character).
class FigureBlinker {
 public:
  static Engine::Routine Run(Engine::Component& owner, Engine::Ref<SkinManager> character);
};

// The UI copy of the talking character in the match-3 date scene.
class CharacterGraphicManager : public Engine::Component {
 public:
  Engine::Ref<SkinManager> character;
  std::shared_ptr<Engine::Skin> characterSkin;
  Engine::RoutineHandle blinkRoutine;

  void Start() override;
  void setup();
  void SetAnimation(const std::string& name, int track, bool loop);
  void AddAnimation(const std::string& name, int track, bool loop);
  void StopActionAnimation(int track, float delay);
  void StartBlinkAnimation(const std::string& name);
  void StopBlinkAnimation();
};

// The girl as she was before a dress-up task.
class GirlsStoryBefore : public Engine::Component {
 public:
  Engine::Ref<SkinManager> character;
  std::string characterHair, characterClothes, characterPants, charactershocks, charactershoes, characterJacket,
      characterAccNeackless, characterAccEarrings, characterAccHat, characterAccGlasses;
  Model baseModel;
  std::shared_ptr<Engine::Skin> characterSkin;
  Engine::RoutineHandle blinkRoutine;

  void Start() override;
  void setup();
  void LoadCostume();
  void SetBaseAppearance();
  void SetCostume();
  void SetAnimation(const std::string& name, int track, bool loop);
  void AddAnimation(const std::string& name, int track, bool loop);
  void StartBlinkAnimation(const std::string& name);
  void StopBlinkAnimation();
};

// The dress-up figure's composition: its own look plus lipstick and make-up.
class GirlStoryCharacter : public Engine::Component {
 public:
  Engine::Ref<SkinManager> character;
  Model baseModel;
  std::string lipstickBase, makeUpBase;
  std::shared_ptr<Engine::Skin> characterSkin;

  void UpdateCharacterSkin();
  void AddAnimation(const std::string& name, int track, bool loop);
};

// The icon of one costume item.
class IconManager : public Engine::Component {
 public:
  const KindsOfCostume* costumeTarget = nullptr;
  Engine::Ref<SkinManager> character;
  bool ifPants = false;
  Engine::Vec2 iconPosition;
  std::shared_ptr<Engine::Skin> characterSkin;

  void Start() override { Setup(); }
  void Setup();
};

// A character's portrait (the girl buttons of the room).
class IconSelection : public Engine::Component {
 public:
  Engine::Ref<SkinManager> character;
  std::string setAnimation;
  Expression setExpression;
  bool unlock = true;
  Engine::Ref<Engine::Object> lockImage, descriptionText;
  std::shared_ptr<Engine::Skin> characterSkin;

  void Start() override;
  void OnEnable() override;
  void Setup();

 private:
  bool started_ = false;
};
