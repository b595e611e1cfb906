#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"

namespace Engine {

class Runtime;

/// One loaded scene: its name and the root objects it owns.
class Scene {
 public:
  Scene(Runtime& runtime, std::string name) : runtime_(runtime), name_(std::move(name)) {}
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& name() const { return name_; }
  Runtime& runtime() const { return runtime_; }
  size_t rootCount() const { return roots_.size(); }
  Object* root(size_t i) const;
  /// Root by name, or a descendant by path "Root/Child".
  Object* Find(std::string_view path) const;

  /// First component of type T in the scene (pre-order over roots), active ones unless asked.
  template <class T> T* FindFirst(bool includeInactive = false) const;
  template <class T> std::vector<T*> FindAll(bool includeInactive = false) const;

 private:
  friend class Object;
  friend class Runtime;
  Runtime& runtime_;
  std::string name_;
  std::vector<std::unique_ptr<Object>> roots_;
};

template <class T> T* Scene::FindFirst(bool includeInactive) const {
  for (auto& r : roots_)
    if (T* t = r->GetComponentInChildren<T>(includeInactive)) return t;
  return nullptr;
}

template <class T> std::vector<T*> Scene::FindAll(bool includeInactive) const {
  std::vector<T*> out;
  for (auto& r : roots_)
    for (T* t : r->GetComponentsInChildren<T>(includeInactive)) out.push_back(t);
  return out;
}

/// Builds a scene's object tree: the code form of a scene layout.
using SceneBuilder = std::function<void(Scene& scene)>;

/// Scenes by name. Only names registered here can ever be loaded.
class SceneRegistry {
 public:
  void Register(std::string name, SceneBuilder builder) { builders_[std::move(name)] = std::move(builder); }
  bool Has(const std::string& name) const { return builders_.count(name) != 0; }
  const SceneBuilder* Find(const std::string& name) const {
    auto it = builders_.find(name);
    return it == builders_.end() ? nullptr : &it->second;
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> out;
    for (auto& [n, b] : builders_) out.push_back(n);
    return out;
  }

 private:
  std::map<std::string, SceneBuilder> builders_;
};

}  // namespace Engine
