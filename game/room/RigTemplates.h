#pragma once
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Component.h"

namespace Engine {
class Object;
class Skeleton;
class AnimationState;
class SkeletonData;
class SkeletonView;
class UiSkeletonView;
}  // namespace Engine

// A rig template ("Room/Prefabs/Heroine_Rig", "Room/Prefabs/RigDraft_Prefabs/Tovan_Rig", ...) is
// a record {"rig": "Room/Rigs/girls.json", "scale": 1} naming the rig file its figure shows and
// the figure's scale. Rigs are loaded once per run and shared by every figure.
struct RigTemplate {
  std::string rig;
  float scale = 1;
  template <class V> void Fields(V& v) {
    v("rig", rig);
    v("scale", scale);
  }
};

// Implemented by the asset-bundle holder of the skeleton bundle: its hero (`tovan`) and heroine
// (`girls`) rigs. Found by search; without one, figures use the resource templates.
class SkeletonTemplateHolder {
 public:
  virtual ~SkeletonTemplateHolder() = default;
  virtual std::shared_ptr<const Engine::SkeletonData> tovanData() const = 0;
  virtual std::shared_ptr<const Engine::SkeletonData> girlsData() const = 0;
};

namespace RigTemplates {
inline constexpr const char* Heroine = "Room/Prefabs/Heroine_Rig";
inline constexpr const char* Tovan = "Room/Prefabs/Tovan_Rig";
inline constexpr const char* DraftHeroine = "Room/Prefabs/RigDraft_Prefabs/Heroine_Rig";
inline constexpr const char* DraftTovan = "Room/Prefabs/RigDraft_Prefabs/Tovan_Rig";
inline constexpr const char* DraftTovanBig = "Room/Prefabs/RigDraft_Prefabs/TovanBig_Rig";

bool IsHero(std::string_view nameID);
// The template's record, or null (logged) when it is missing or names no rig.
const RigTemplate* Find(std::string_view templatePath);
// The rig of a template, loaded on first use; null (logged) when it cannot be loaded.
std::shared_ptr<const Engine::SkeletonData> Load(std::string_view templatePath);
// The bundle holder's rig for a character (`tovan` for the hero), or null without a holder.
std::shared_ptr<const Engine::SkeletonData> FromBundle(std::string_view nameID);
// The bundle's rig when there is one, else the draft template's ("You", "YouBig", girls).
std::shared_ptr<const Engine::SkeletonData> ForCharacter(std::string_view nameID);
// The draft template path for a character.
const char* DraftFor(std::string_view nameID);
}  // namespace RigTemplates

// The per-run cache behind RigTemplates (lives on the game's service object).
class RigLibrary : public Engine::Component {
 public:
  std::map<std::string, RigTemplate, std::less<>> templates;
  std::map<std::string, std::shared_ptr<const Engine::SkeletonData>, std::less<>> rigs;
};

// The skeleton view a figure is shown by, world-space or in a canvas: both offer the same.
class FigureView {
 public:
  FigureView() = default;
  // The view on `object` (the world view first); empty when it has none.
  static FigureView On(Engine::Object& object);
  explicit operator bool() const { return world_ || ui_; }
  std::shared_ptr<const Engine::SkeletonData> data() const;
  void setData(std::shared_ptr<const Engine::SkeletonData> data);
  Engine::Skeleton* skeleton() const;
  Engine::AnimationState* state() const;
  void setTint(float r, float g, float b, float a);

 private:
  Engine::SkeletonView* world_ = nullptr;
  Engine::UiSkeletonView* ui_ = nullptr;
};
