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

void CalculateInputs(Object& node, Axis axis) {
  LayoutGroup* group = ActiveGroup(node);
  if (!group) return;
  if (axis == Axis::Horizontal) group->CollectChildren();
  for (Object* child : group->layoutChildren()) CalculateInputs(*child, axis);
  group->CalculateLayoutInput(axis);
}

void SetLayouts(Object& node, Axis axis) {
  // The fitter sizes the node before its group places the children inside it.
  for (auto& c : node.components())
    if (auto* f = UiCast<ContentSizeFitter>(c.get()); f && f->isActiveAndEnabled()) f->SetLayout(axis);
  LayoutGroup* group = ActiveGroup(node);
  if (!group) return;
  group->SetLayout(axis);
  for (Object* child : group->layoutChildren()) SetLayouts(*child, axis);
}

}  // namespace

UiSystem::UiSystem(Runtime& runtime) : runtime_(runtime), fonts_(&FontLibrary::Shared()) {}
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
  int64_t frame = runtime_.time().frameCount();
  if (frame == lastLayoutFrame_ && !dirty_) return;
  lastLayoutFrame_ = frame;
  dirty_ = false;
  for (Canvas* c : canvases_)
    if (!c->gameObject().parent()) c->ApplyReferenceSize();
  RebuildLayout(nullptr);
  // A rebuild marks nothing for the next pass by itself.
  dirty_ = false;
}

void UiSystem::RebuildLayout(RectTransform* scope) {
  if (controllers_.empty()) return;
  Object* scopeObject = scope ? &scope->object() : nullptr;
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
  for (auto& [depth, o] : roots) RebuildRoot(*o);
}

void UiSystem::RebuildRoot(Object& root) {
  for (Axis axis : {Axis::Horizontal, Axis::Vertical}) {
    CalculateInputs(root, axis);
    SetLayouts(root, axis);
  }
}

}  // namespace Engine
