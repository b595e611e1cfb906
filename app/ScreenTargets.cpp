/*
 * Takes a snapshot of the tappable widgets and answers which of them a tap really reaches. Read
 * has to come first, and again once the screen has changed, since the entries point at live
 * objects. The targets, paths and reach_ lists run in parallel by index, and a reach result is
 * kept until the next Read.
 */
#include "app/ScreenTargets.h"

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"

void ScreenTargets::Read(Engine::Runtime& runtime) {
  runtime_ = &runtime;
  targets = Engine::FindAllTapTargets(runtime, false);
  // -1 means not asked yet; Reachable replaces it with 0 or 1.
  reach_.assign(targets.size(), -1);
  paths.clear();
  for (const Engine::TapTarget& t : targets) paths.push_back(t.object->Path());
}

bool ScreenTargets::Reachable(size_t i) {
  if (reach_[i] < 0) reach_[i] = Engine::TapReaches(*runtime_, *targets[i].object, targets[i].screenCenter);
  return reach_[i] != 0;
}

const Engine::TapTarget* ScreenTargets::Reach(const std::string& path) {
  for (size_t i = 0; i < targets.size(); ++i)
    if (paths[i] == path && Reachable(i)) return &targets[i];
  return nullptr;
}

std::vector<size_t> ScreenTargets::Under(const std::string& prefix, bool reachableOnly) {
  std::vector<size_t> out;
  for (size_t i = 0; i < targets.size(); ++i)
    if (paths[i].starts_with(prefix) && (!reachableOnly || Reachable(i))) out.push_back(i);
  return out;
}

std::optional<Engine::TapTarget> ScreenTargets::ReachAnywhere(const std::string& path) {
  if (const Engine::TapTarget* t = Reach(path)) return *t;
  for (size_t i = 0; i < targets.size(); ++i) {
    if (paths[i] != path) continue;
    Engine::Object& o = *targets[i].object;
    Engine::Rect r = Engine::ScreenRect(o);
    // Nine rows by five columns, from 5 % to 95 % of each side: 0.05 + 0.1125 * 8 = 0.95 and 0.05
    // + 0.225 * 4 = 0.95.
    for (int row = 8; row >= 0; --row)
      for (int col = 4; col >= 0; --col) {
        Engine::Vec2 at{r.xMin() + r.width * (0.05f + 0.225f * static_cast<float>(col)),
                        r.yMin() + r.height * (0.05f + 0.1125f * static_cast<float>(row))};
        if (!Engine::TapReaches(*runtime_, o, at)) continue;
        Engine::TapTarget t = targets[i];
        t.screenCenter = at;
        return t;
      }
  }
  return std::nullopt;
}
