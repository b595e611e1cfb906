/*
 * Builds and edits the tree of objects: a parent owns its children and a scene owns its roots,
 * through the same kind of list. Edits change the list, record the first affected index with
 * ChildrenChanged and tell the runtime. Where activity can change, UpdateActiveInHierarchy first
 * settles the flags of the subtree and collects the objects that flipped, and HandleActivation
 * gets them last. Find and FindDescendant walk the same lists and pass over children awaiting
 * destruction.
 */
#include "engine/core/Object.h"

#include <algorithm>
#include <cassert>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"

namespace Engine {

Object::Object(Runtime& runtime, std::string name) : runtime_(runtime), name_(std::move(name)), rect_(*this) {}

Object::~Object() = default;

std::string Object::Path() const {
  std::string path = name_;
  for (const Object* p = parent_; p; p = p->parent_) path = p->name_ + "/" + path;
  return path;
}

Object& Object::CreateChild(std::string name) {
  auto owned = std::make_unique<Object>(runtime_, std::move(name));
  Object& child = *owned;
  child.parent_ = this;
  child.activeInHierarchy_ = activeInHierarchy_;
  child.siblingHint_ = children_.size();
  children_.push_back(std::move(owned));
  ChildrenChanged(children_.size() - 1);
  runtime_.HierarchyChanged(this, &child);
  return child;
}

std::unique_ptr<Object> Object::DetachFromOwner() {
  auto& list = parent_ ? parent_->children_ : scene_->roots_;
  // Must be read before parent_ and scene_ are cleared, since they select the list that is
  // searched.
  int index = siblingIndex();
  assert(index >= 0);
  auto it = list.begin() + index;
  std::unique_ptr<Object> self = std::move(*it);
  list.erase(it);
  if (parent_) parent_->ChildrenChanged(static_cast<size_t>(index));
  Object* oldParent = parent_;
  parent_ = nullptr;
  scene_ = nullptr;
  runtime_.HierarchyChanged(oldParent, nullptr);
  return self;
}

void Object::SetParent(Object* newParent, int index) {
  if (newParent == parent_ && newParent) {
    SetSiblingIndex(index);
    return;
  }
  // The walk starts at newParent itself, so parenting an object to itself is refused too.
  for (Object* p = newParent; p; p = p->parent_) {
    if (p == this) {
      Log::Error("SetParent: '{}' cannot become a child of its own descendant", Path());
      return;
    }
  }
  Scene* targetScene = nullptr;
  // A root stays in its own scene; a child, whose scene_ is null, goes to the active one.
  if (!newParent) targetScene = scene_ ? scene_ : &runtime_.activeScene();
  if (!newParent && targetScene == scene_) {
    SetSiblingIndex(index);
    return;
  }
  std::unique_ptr<Object> self = DetachFromOwner();
  auto& list = newParent ? newParent->children_ : targetScene->roots_;
  // A negative or too large index appends. The size is taken after the detach, when the list no
  // longer counts this object if it was there.
  size_t at = index < 0 || static_cast<size_t>(index) > list.size() ? list.size() : static_cast<size_t>(index);
  list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), std::move(self));
  parent_ = newParent;
  scene_ = newParent ? nullptr : targetScene;
  siblingHint_ = at;
  if (newParent) newParent->ChildrenChanged(at);
  runtime_.HierarchyChanged(newParent, this);

  std::vector<Object*> changed;
  UpdateActiveInHierarchy(newParent ? newParent->activeInHierarchy_ : true, changed);
  runtime_.HandleActivation(changed);
}

int Object::siblingIndex() const {
  const auto& list = parent_ ? parent_->children_ : scene_->roots_;
  // Edits to earlier siblings leave the hint stale, so it counts only while its slot still holds
  // this object.
  if (siblingHint_ < list.size() && list[siblingHint_].get() == this) return static_cast<int>(siblingHint_);
  // From both ends at once: long lists grow at the end, pools hand out their first.
  for (size_t lo = 0, hi = list.size(); lo < hi; ++lo) {
    if (list[--hi].get() == this) {
      siblingHint_ = hi;
      return static_cast<int>(hi);
    }
    if (list[lo].get() == this) {
      siblingHint_ = lo;
      return static_cast<int>(lo);
    }
  }
  return -1;
}

// `from` is the lowest index the edit touched. The changes sit in a ring, each one overwriting the
// entry made a full ring length earlier.
void Object::ChildrenChanged(size_t from) {
  ++childrenVersion_;
  childChanges_[childrenVersion_ % childChanges_.size()] = {childrenVersion_, from};
}

size_t Object::childrenUnchangedBelow(uint64_t version) const {
  // Once more changes have passed than the ring holds, nothing can be promised and 0 makes the
  // caller start over.
  if (version > childrenVersion_ || childrenVersion_ - version > childChanges_.size()) return 0;
  size_t below = children_.size();
  for (uint64_t v = version + 1; v <= childrenVersion_; ++v) {
    const ChildChange& c = childChanges_[v % childChanges_.size()];
    if (c.version != v) return 0;
    // With change 6 from index 4 and change 7 from index 2, a caller at version 5 gets 2: children
    // 0 and 1 stand as they were.
    below = std::min(below, c.from);
  }
  return below;
}

void Object::SetSiblingIndex(int index) {
  auto& list = parent_ ? parent_->children_ : scene_->roots_;
  int current = siblingIndex();
  if (current < 0) return;
  int last = static_cast<int>(list.size()) - 1;
  // The index is the final position, counted with this object taken out: in A B C D, moving B to 3
  // gives A C D B.
  int target = index < 0 || index > last ? last : index;
  if (target == current) return;
  std::unique_ptr<Object> self = std::move(list[static_cast<size_t>(current)]);
  list.erase(list.begin() + current);
  list.insert(list.begin() + target, std::move(self));
  siblingHint_ = static_cast<size_t>(target);
  // A move shifts everything between the two positions, so the lower one is where the change
  // begins.
  if (parent_) parent_->ChildrenChanged(static_cast<size_t>(std::min(current, target)));
  runtime_.HierarchyChanged(parent_, nullptr);
}

// An empty path gives this object. Only the first match at each level is followed: with two
// children named "a", "a/b" is null when just the second holds b.
Object* Object::Find(std::string_view path) const {
  const Object* at = this;
  while (!path.empty() && at) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const Object* next = nullptr;
    for (auto& c : at->children_)
      if (c->name_ == part && !c->pendingDestroy_) {
        next = c.get();
        break;
      }
    at = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<Object*>(at);
}

// Depth first: a match deep under the first child wins over a later direct child.
Object* Object::FindDescendant(std::string_view name) const {
  for (auto& c : children_) {
    if (c->name_ == name && !c->pendingDestroy_) return c.get();
    if (Object* o = c->FindDescendant(name)) return o;
  }
  return nullptr;
}

bool Object::IsChildOf(const Object& ancestor) const {
  for (const Object* p = parent_; p; p = p->parent_)
    if (p == &ancestor) return true;
  return false;
}

void Object::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  std::vector<Object*> changed;
  UpdateActiveInHierarchy(parent_ ? parent_->activeInHierarchy_ : true, changed);
  // Counted even under an inactive parent: a list gathered before must be gathered again.
  if (parent_) parent_->ChildrenChanged(static_cast<size_t>(siblingIndex()));
  // Under an inactive parent no object flips, so the list is empty and this call is left out.
  if (!changed.empty()) runtime_.HierarchyChanged(parent_, this);
  runtime_.HandleActivation(changed);
}

void Object::UpdateActiveInHierarchy(bool parentActive, std::vector<Object*>& changed) {
  bool now = parentActive && activeSelf_;
  if (now != activeInHierarchy_) {
    activeInHierarchy_ = now;
    // Parents are added before their children, so the runtime receives them in that order.
    changed.push_back(this);
  } else if (!now) {
    return;  // an inactive subtree stays inactive below
  }
  for (auto& c : children_) c->UpdateActiveInHierarchy(now, changed);
}

void Object::Attach(std::unique_ptr<Component> component) {
  Component& c = *component;
  // Set before Register, because the component reaches its runtime through object_.
  c.object_ = this;
  components_.push_back(std::move(component));
  runtime_.Register(c);
}

bool Object::isPersistent() const {
  // Only the root's scene_ tells the scene, as SetParent clears it on an object that gains a
  // parent.
  const Object* root = this;
  while (root->parent_) root = root->parent_;
  return root->scene_ == &runtime_.persistentScene();
}

}  // namespace Engine
