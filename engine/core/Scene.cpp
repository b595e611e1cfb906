/*
 * Looks up a scene's objects by index or by slash-separated path, returning non-owning pointers,
 * or null when nothing matches.
 */
#include "engine/core/Scene.h"

#include "engine/core/Object.h"

namespace Engine {

Scene::~Scene() = default;

Object* Scene::root(size_t i) const { return i < roots_.size() ? roots_[i].get() : nullptr; }

Object* Scene::Find(std::string_view path) const {
  size_t slash = path.find('/');
  std::string_view head = path.substr(0, slash);
  for (auto& r : roots_) {
    // Root names may repeat, so a failed descent tries the next match.
    if (r->name() != head || r->pendingDestroy()) continue;
    if (slash == std::string_view::npos) return r.get();
    if (Object* o = r->Find(path.substr(slash + 1))) return o;
  }
  return nullptr;
}

}  // namespace Engine
