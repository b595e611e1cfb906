/*
 * Finds the skeleton data a room figure is drawn with and hides whether the figure is shown in the
 * world or in a canvas. ForCharacter asks the bundle holder first and falls back to a draft
 * template, which Find reads and Load turns into a rig. Both keep their results in the shared
 * RigLibrary, so later figures reuse them. FigureView then passes data, tint and state requests to
 * whichever view the object has.
 */
#include "game/room/RigTemplates.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/resources/Resources.h"
#include "engine/skeleton/SkeletonLoader.h"
#include "engine/skeleton/SkeletonView.h"
#include "engine/skeleton/UiSkeletonView.h"
#include "game/shared/ServiceHost.h"

namespace RigTemplates {

bool IsHero(std::string_view nameID) { return nameID == "You" || nameID == "YouBig"; }

// The pointer refers to the entry inside the library's map. Map entries do not move when others
// are added, so it stays valid until that entry is removed.
const RigTemplate* Find(std::string_view templatePath) {
  RigLibrary& library = ServiceHost::Get<RigLibrary>();
  if (auto it = library.templates.find(templatePath); it != library.templates.end()) return &it->second;
  Engine::Runtime& runtime = *Engine::Runtime::Current();
  std::string path = std::string(templatePath) + ".json";
  RigTemplate record;
  auto json = runtime.resources().LoadJson(path);
  if (!json || !json->is_object()) {
    Engine::Log::Error("{}: no rig template there", path);
    return nullptr;
  }
  Engine::ReadRecord(*json, record, path);
  // Tested before the record is stored, so a cached template has a rig path and Load can use it
  // unchecked.
  if (record.rig.empty()) {
    Engine::Log::Error("{}: the template names no rig", path);
    return nullptr;
  }
  return &library.templates.emplace(std::string(templatePath), std::move(record)).first->second;
}

std::shared_ptr<const Engine::SkeletonData> Load(std::string_view templatePath) {
  const RigTemplate* record = Find(templatePath);
  if (!record) return nullptr;
  RigLibrary& library = ServiceHost::Get<RigLibrary>();
  // The cache key is the rig path, not the template path: two templates naming the same rig share
  // one loaded copy, even with different scales.
  if (auto it = library.rigs.find(record->rig); it != library.rigs.end()) return it->second;
  // A refused rig is remembered as null too, so a broken file is reported once, not per figure.
  std::shared_ptr<const Engine::SkeletonData> data =
      Engine::SkeletonLoader::Load(Engine::Runtime::Current()->resources(), record->rig);
  library.rigs.emplace(record->rig, data);
  return data;
}

// Gives null without a runtime or a holder, and also when the holder's own rig is null;
// ForCharacter treats these cases alike and turns to the draft template.
std::shared_ptr<const Engine::SkeletonData> FromBundle(std::string_view nameID) {
  Engine::Runtime* runtime = Engine::Runtime::Current();
  auto* holder = runtime ? runtime->FindFirst<SkeletonTemplateHolder>(true) : nullptr;
  if (!holder) return nullptr;
  return IsHero(nameID) ? holder->tovanData() : holder->girlsData();
}

const char* DraftFor(std::string_view nameID) {
  if (nameID == "You") return DraftTovan;
  if (nameID == "YouBig") return DraftTovanBig;
  return DraftHeroine;
}

std::shared_ptr<const Engine::SkeletonData> ForCharacter(std::string_view nameID) {
  if (auto data = FromBundle(nameID)) return data;
  return Load(DraftFor(nameID));
}

}  // namespace RigTemplates

// The canvas view is looked up only when there is no world view, so at most one pointer is set.
// The pointers are not owned: use the result only while the object's view exists.
FigureView FigureView::On(Engine::Object& object) {
  FigureView view;
  view.world_ = object.GetComponent<Engine::SkeletonView>();
  if (!view.world_) view.ui_ = object.GetComponent<Engine::UiSkeletonView>();
  return view;
}

std::shared_ptr<const Engine::SkeletonData> FigureView::data() const {
  if (world_) return world_->skeletonDataAsset();
  if (ui_) return ui_->skeletonDataAsset();
  return nullptr;
}

// On an empty FigureView this does nothing, and the getters give null.
void FigureView::setData(std::shared_ptr<const Engine::SkeletonData> data) {
  if (world_) world_->setSkeletonDataAsset(std::move(data));
  else if (ui_) ui_->setSkeletonDataAsset(std::move(data));
}

Engine::Skeleton* FigureView::skeleton() const {
  if (world_) return world_->skeleton();
  return ui_ ? ui_->skeleton() : nullptr;
}

Engine::AnimationState* FigureView::state() const {
  if (world_) return world_->state();
  return ui_ ? ui_->state() : nullptr;
}

void FigureView::setTint(float r, float g, float b, float a) {
  Engine::Color c{r, g, b, a};
  if (world_) world_->color = c;
  else if (ui_) ui_->color = c;
}
