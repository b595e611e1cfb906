#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/resources/Sprite.h"

namespace Engine {

/// A character of a story: the name an episode uses, the name the say dialog shows, its
/// colour there, and its portraits by name (a null sprite asks the stage's `drawPortrait`).
struct StoryCharacter {
  std::string name;
  std::string displayName;
  Color nameColor = Color::White();
  std::map<std::string, std::shared_ptr<const Sprite>> portraits;
  /// The portrait shown when a command names none.
  std::string defaultPortrait = "default";
};

/// The stage: named positions and the characters' portraits on it, under `portraitRoot`.
/// Portraits fade in and out over `fadeDuration`, dim to `dimColor` and move by tweens. With
/// `dimNonSpeakers`, every line sets back each character on stage but its speaker.
class Stage : public Component {
 public:
  Object* portraitRoot = nullptr;
  std::map<std::string, Vec2> positions;
  std::vector<StoryCharacter> characters;
  Vec2 portraitSize{520, 900};
  float fadeDuration = 0.25f;
  float moveDuration = 0.5f;
  /// A set-back, not a shadow: one grey factor for every channel keeps skin and clothes their hue.
  Color dimColor{0.88f, 0.88f, 0.88f, 1};
  bool dimNonSpeakers = false;
  /// Builds a portrait's look under `root` when its sprite is null (drawn stand-ins).
  std::function<void(Object& root, const StoryCharacter& character, const std::string& portrait)> drawPortrait;

  const StoryCharacter* FindCharacter(const std::string& name) const;
  /// Shows (or re-dresses) a character: an empty portrait keeps the current one, an empty
  /// position keeps the current place (the first position when new). False when the character
  /// or position is unknown (logged).
  bool Show(const std::string& character, const std::string& portrait, const std::string& position);
  bool Hide(const std::string& character);
  bool Dim(const std::string& character, bool dim);
  /// A line is spoken by `character`: with `dimNonSpeakers`, she is lit and brought to the
  /// front, every other character on stage is dimmed; a line nobody on stage speaks (the
  /// narrator's) lights them all.
  void SetSpeaker(const std::string& character);
  /// Moves over `seconds` (negative: moveDuration); `done` runs when it arrives (at once when
  /// the character is not on stage).
  bool Move(const std::string& character, const std::string& position, float seconds, std::function<void()> done);
  void SetVisible(bool visible);

  /// The portrait object of a character on stage, or null.
  Object* PortraitOf(const std::string& character) const;
  bool IsShown(const std::string& character) const;
  bool IsDimmed(const std::string& character) const;

 private:
  struct OnStage {
    Ref<Object> object;
    std::string portrait;
    bool shown = false;
    bool dimmed = false;
    bool placed = false;
  };
  OnStage* Ensure(const StoryCharacter& character);
  void Dress(OnStage& slot, const StoryCharacter& character, const std::string& portrait);
  void Tint(Object& root, Color color);
  std::map<std::string, OnStage> onStage_;
};

}  // namespace Engine
