#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <tuple>

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/LayoutUtility.h"
#include "engine/ui/UiCast.h"
#include "engine/ui/text/FontLibrary.h"

namespace Engine {

namespace {

LayoutGroup* ActiveGroup(const Object& o) {
  for (auto& c : o.components())
    if (auto* g = UiCast<LayoutGroup>(c.get()); g && g->isActiveAndEnabled()) return g;
  return nullptr;
}

int Depth(const Object& o) {
  int d = 0;
  for (const Object* p = o.parent(); p; p = p->parent()) ++d;
  return d;
}

// What an incremental rebuild knows: the objects marked since the last one. Null: everything
// is laid out again.
struct Changes {
  const std::vector<UiSystem::Mark>* marks = nullptr;
};

// Below this many children a group is laid out whole every time.
constexpr size_t IncrementalFrom = 32;

// Flags the children of `group` (on `node`) that a mark reaches, or all of them; false when
// every child is to be measured again.
bool FlagChanged(Object& node, LayoutGroup& group, const Changes& changes) {
  if (!changes.marks || group.layoutChildren().size() < IncrementalFrom || !group.measured()) {
    group.RefreshAll(true);
    return false;
  }
  for (const UiSystem::Mark& m : *changes.marks) {
    const Object* o = m.object.Get();
    if (!o) continue;
    // The node itself marked: it is placed again, its children keep their measures (a change to
    // a child marks that child). Something around it shown or moved: all of it is new.
    if (o == &node) continue;
    if (m.subtree && node.IsChildOf(*o)) {
      group.RefreshAll(true);
      return false;
    }
    // The child of this node the marked object is in, if any.
    const Object* at = o;
    while (at && at->parent() != &node) at = at->parent();
    if (!at) continue;
    if (int i = group.IndexOf(at); i >= 0) group.Refresh(static_cast<size_t>(i));
  }
  return true;
}

void CalculateInputs(Object& node, Axis axis, const Changes& changes) {
  LayoutGroup* group = ActiveGroup(node);
  if (!group) return;
  if (axis == Axis::Horizontal) {
    // The children as they are now; gathered again only when they changed (new ones are then
    // flagged to be measured).
    if (!group->collectionCurrent())
      group->CollectChildren();
    else
      group->RefreshAll(false);
    FlagChanged(node, *group, changes);
  }
  const std::vector<Object*>& children = group->layoutChildren();
  for (size_t i = 0; i < children.size(); ++i)
    if (group->ChildRefreshed(i)) CalculateInputs(*children[i], axis, changes);
  group->CalculateLayoutInput(axis);
}

struct Placement {
  Vec2 anchorMin, anchorMax, sizeDelta;
  bool operator==(const Placement& o) const {
    return anchorMin == o.anchorMin && anchorMax == o.anchorMax && sizeDelta == o.sizeDelta;
  }
};

void SetLayouts(Object& node, Axis axis, const Changes& changes) {
  // The fitter sizes the node before its group places the children inside it.
  for (auto& c : node.components())
    if (auto* f = UiCast<ContentSizeFitter>(c.get()); f && f->isActiveAndEnabled()) f->SetLayout(axis);
  LayoutGroup* group = ActiveGroup(node);
  if (!group) return;
  const std::vector<Object*>& children = group->layoutChildren();
  // A child whose own layout is unchanged and that keeps its size is not laid out again.
  std::vector<Placement> before;
  bool skip = changes.marks && children.size() >= IncrementalFrom;
  if (skip) {
    before.reserve(children.size());
    for (Object* c : children) before.push_back({c->rect().anchorMin, c->rect().anchorMax, c->rect().sizeDelta});
  }
  group->SetLayout(axis);
  for (size_t i = 0; i < children.size(); ++i) {
    Object& c = *children[i];
    bool resized = skip && !(before[i] == Placement{c.rect().anchorMin, c.rect().anchorMax, c.rect().sizeDelta});
    if (resized) group->Refresh(i);  // measured again along the next axis too
    if (!skip || group->ChildRefreshed(i)) SetLayouts(c, axis, changes);
  }
  if (axis == Axis::Vertical) group->SetMeasured();
}

}  // namespace

UiSystem::UiSystem(Runtime&) : fonts_(&FontLibrary::Shared()) {}
UiSystem::~UiSystem() = default;

void UiSystem::SetFonts(FontLibrary* fonts) { fonts_ = fonts ? fonts : &FontLibrary::Shared(); }

void UiSystem::AddCanvas(Canvas& canvas) {
  if (std::find(canvases_.begin(), canvases_.end(), &canvas) == canvases_.end()) canvases_.push_back(&canvas);
}

void UiSystem::RemoveCanvas(Canvas& canvas) { std::erase(canvases_, &canvas); }

void UiSystem::AddLayoutController(Component& controller) {
  if (std::find(controllers_.begin(), controllers_.end(), &controller) == controllers_.end())
    controllers_.push_back(&controller);
}

void UiSystem::RemoveLayoutController(Component& controller) { std::erase(controllers_, &controller); }

void UiSystem::AddWorldGraphic(WorldGraphic& graphic) {
  if (std::find(worldGraphics_.begin(), worldGraphics_.end(), &graphic) == worldGraphics_.end())
    worldGraphics_.push_back(&graphic);
}

void UiSystem::RemoveWorldGraphic(WorldGraphic& graphic) { std::erase(worldGraphics_, &graphic); }

std::vector<WorldGraphic*> UiSystem::WorldGraphicsInDrawOrder() const {
  std::vector<WorldGraphic*> list;
  for (WorldGraphic* g : worldGraphics_)
    if (g->isActiveAndEnabled()) list.push_back(g);
  std::stable_sort(list.begin(), list.end(), [](const WorldGraphic* a, const WorldGraphic* b) {
    return a->sortingOrder != b->sortingOrder ? a->sortingOrder < b->sortingOrder : a->order() < b->order();
  });
  return list;
}

std::vector<Canvas*> UiSystem::CanvasesInDrawOrder() const {
  struct Entry {
    int sortOrder;
    bool persistent;
    std::vector<int> path;
    Canvas* canvas;
  };
  std::vector<Entry> entries;
  for (Canvas* c : canvases_) {
    if (!c->isActiveAndEnabled()) continue;
    const Object& o = c->gameObject();
    bool nested = false;
    for (const Object* p = o.parent(); p && !nested; p = p->parent())
      if (auto* outer = p->GetComponent<Canvas>(); outer && outer->enabled()) nested = true;
    if (nested) continue;
    Entry e{c->sortOrder, o.isPersistent(), {}, c};
    for (const Object* p = &o; p; p = p->parent()) e.path.push_back(p->siblingIndex());
    std::reverse(e.path.begin(), e.path.end());
    entries.push_back(std::move(e));
  }
  std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    return std::tie(a.sortOrder, a.persistent, a.path) < std::tie(b.sortOrder, b.persistent, b.path);
  });
  std::vector<Canvas*> out;
  out.reserve(entries.size());
  for (auto& e : entries) out.push_back(e.canvas);
  return out;
}

void UiSystem::Layout() {
  for (Canvas* c : canvases_) {
    if (c->gameObject().parent()) continue;
    RectTransform& r = c->rect();
    Vec2 before = r.sizeDelta;
    c->ApplyReferenceSize();
    if (!(r.sizeDelta == before)) dirty_ = true;
  }
  // A frame in which nothing was marked lays nothing out: what was placed stays placed.
  if (!dirty_ && marks_.empty()) return;
  if (dirty_) {
    dirty_ = false;
    marks_.clear();
    RebuildLayout(nullptr);
  } else {
    std::vector<Mark> marks = std::move(marks_);
    marks_.clear();
    for (Object* root : LayoutRoots(nullptr)) {
      bool due = std::any_of(marks.begin(), marks.end(), [&](const Mark& m) {
        const Object* o = m.object.Get();
        return o && (o == root || o->IsChildOf(*root) || (m.subtree && root->IsChildOf(*o)));
      });
      if (due) RebuildRoot(*root, &marks);
    }
  }
  // A rebuild marks nothing for the next pass by itself.
  dirty_ = false;
  marks_.clear();
}

void UiSystem::MarkLayoutDirty(Object& object, bool subtree) {
  ++markCount_;
  if (dirty_) return;
  // Past a few hundred (a scene being built) one rebuild of everything is cheaper.
  if (marks_.size() >= 256) {
    dirty_ = true;
    marks_.clear();
    return;
  }
  marks_.push_back({&object, subtree});
}

void UiSystem::RebuildLayout(RectTransform* scope) {
  for (Object* root : LayoutRoots(scope ? &scope->object() : nullptr)) RebuildRoot(*root);
}

std::vector<Object*> UiSystem::LayoutRoots(Object* scopeObject) const {
  if (controllers_.empty()) return {};
  std::vector<std::pair<int, Object*>> roots;
  for (Component* c : controllers_) {
    if (!c->isActiveAndEnabled()) continue;
    Object& o = c->gameObject();
    if (o.pendingDestroy()) continue;
    if (scopeObject && &o != scopeObject && !o.IsChildOf(*scopeObject)) continue;
    // A child placed by its parent's group is rebuilt as part of that group.
    bool driven = &o != scopeObject && o.parent() && ActiveGroup(*o.parent()) && !LayoutUtility::IgnoresLayout(o);
    if (!driven) roots.push_back({Depth(o), &o});
  }
  // Outer layouts first: an inner root's parent size must be final before it lays out.
  // Roots of one depth are disjoint, so their order among themselves does not matter.
  std::sort(roots.begin(), roots.end());
  roots.erase(std::unique(roots.begin(), roots.end()), roots.end());
  std::vector<Object*> out;
  out.reserve(roots.size());
  for (auto& [depth, o] : roots) out.push_back(o);
  return out;
}

void UiSystem::RebuildRoot(Object& root, const std::vector<Mark>* marks) {
  Changes changes{marks};
  for (Axis axis : {Axis::Horizontal, Axis::Vertical}) {
    CalculateInputs(root, axis, changes);
    SetLayouts(root, axis, changes);
  }
}

}  // namespace Engine
