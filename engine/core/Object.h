#pragma once
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Ref.h"

namespace Engine {

class Runtime;
class Scene;

/// A scene object: a name, an active flag, ordered children it owns, components and a
/// rect transform. Create objects through Runtime::CreateObject or CreateChild.
class Object : public Trackable {
 public:
  Object(Runtime& runtime, std::string name);
  ~Object() override;

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  /// "Root/Child/Grandchild".
  std::string Path() const;
  Runtime& runtime() const { return runtime_; }
  RectTransform& rect() { return rect_; }
  const RectTransform& rect() const { return rect_; }

  // Hierarchy.
  Object* parent() const { return parent_; }
  size_t childCount() const { return children_.size(); }
  Object* child(size_t index) const { return index < children_.size() ? children_[index].get() : nullptr; }
  /// Creates an active child at the end of the child list.
  Object& CreateChild(std::string name);
  /// Moves this object under `newParent` (null: a root of the current scene) at `index`
  /// (-1: last). Ownership moves with it; activation callbacks follow the new hierarchy.
  void SetParent(Object* newParent, int index = -1);
  int siblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling() { SetSiblingIndex(-1); }
  /// Descendant by relative path "A/B/C" (names of direct children at each step).
  Object* Find(std::string_view path) const;
  /// First descendant (depth-first, pre-order) with this name.
  Object* FindDescendant(std::string_view name) const;
  bool IsChildOf(const Object& ancestor) const;

  // Activation.
  bool activeSelf() const { return activeSelf_; }
  /// Changes whenever a child is added, removed, moved or (de)activated by its own flag.
  uint64_t childrenVersion() const { return childrenVersion_; }
  /// The children below the returned sibling index are the same, in the same order and with
  /// the same own active flags, as at `version` (0 when that is too long ago to tell); the
  /// child count when nothing changed. A list grown at its end reports the old length.
  size_t childrenUnchangedBelow(uint64_t version) const;
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);

  // Components.
  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *owned;
    Attach(std::move(owned));
    return ref;
  }
  template <class T> T* GetComponent() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) return t;
    return nullptr;
  }
  template <class T> std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) out.push_back(t);
    return out;
  }
  /// This object first, then descendants pre-order; inactive ones only when asked.
  template <class T> T* GetComponentInChildren(bool includeInactive = false) const {
    T* found = nullptr;
    Visit([&](const Object& o) {
      if (found || (!includeInactive && !o.activeInHierarchy())) return false;
      found = o.GetComponent<T>();
      return found == nullptr;
    });
    return found;
  }
  template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    Visit([&](const Object& o) {
      if (!includeInactive && !o.activeInHierarchy()) return false;
      for (T* t : o.GetComponents<T>()) out.push_back(t);
      return true;
    });
    return out;
  }
  template <class T> T* GetComponentInParent() const {
    for (const Object* o = this; o; o = o->parent_)
      if (T* t = o->GetComponent<T>()) return t;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  /// Pre-order walk; `fn` returns false to skip an object's children.
  template <class F> void Visit(F&& fn) const {
    if (!fn(*this)) return;
    for (size_t i = 0; i < children_.size(); ++i) static_cast<const Object&>(*children_[i]).Visit(fn);
  }
  template <class F> void Visit(F&& fn) {
    if (!fn(*this)) return;
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->Visit(fn);
  }

  bool pendingDestroy() const { return pendingDestroy_; }
  bool isPersistent() const;

 private:
  friend class Runtime;
  friend class Scene;
  void Attach(std::unique_ptr<Component> component);
  void UpdateActiveInHierarchy(bool parentActive, std::vector<Object*>& changed);
  std::unique_ptr<Object> DetachFromOwner();
  /// Counts a change of the child list at sibling index `from` and above.
  void ChildrenChanged(size_t from);

  Runtime& runtime_;
  std::string name_;
  RectTransform rect_;
  Object* parent_ = nullptr;
  Scene* scene_ = nullptr;  // owning scene for roots; null for children
  std::vector<std::unique_ptr<Object>> children_;
  uint64_t childrenVersion_ = 0;
  // The lowest index each of the last changes touched, by version modulo the size.
  struct ChildChange {
    uint64_t version = 0;
    size_t from = 0;
  };
  std::array<ChildChange, 8> childChanges_{};
  mutable size_t siblingHint_ = 0;  // where this object was last found in its list
  std::vector<std::unique_ptr<Component>> components_;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool pendingDestroy_ = false;
};

template <class T> T* Component::GetComponent() const { return gameObject().GetComponent<T>(); }

/// A template object: a function that builds an object's components and children. The
/// engine's form of a prefab; cross-references are set while building, so a clone needs
/// no reference remapping.
using Prefab = std::function<void(Object& root)>;

}  // namespace Engine
