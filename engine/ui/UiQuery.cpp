/*
 * Answers what the player can see and what a tap would hit by running a short-lived visitor over
 * the UI tree through WalkUi. The walk goes in draw order, parents before children, so whatever is
 * met later lies on top: the raycast keeps its last hit, texts are covered by images met after
 * them, and the tap targets are reversed at the end. Reachability is a second step: a raycast at
 * the widget's centre, then a climb from the object hit to its nearest tap handler. Results sit in
 * the visitor, so nothing is kept between queries.
 */
#include "engine/ui/UiQuery.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/input/PointerEvents.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiCast.h"
#include "engine/ui/UiWalk.h"

namespace Engine {

namespace {

// Flips y and moves the origin: at 1080 x 1920, canvas (100, 200) becomes screen (540 + 100, 960 -
// 200) = (640, 760).
Affine2 CanvasToScreenMatrix(float width, float height) { return {1, 0, 0, -1, width / 2, height / 2}; }

Affine2 CurrentCanvasToScreen() {
  if (Runtime* r = Runtime::Current()) return CanvasToScreenMatrix(*r);
  return CanvasToScreenMatrix(1080, 1920);
}

// The right-hand matrix applies first: local to canvas space, then canvas to screen.
Affine2 ObjectToScreen(const Object& o) { return CanvasToScreenMatrix(o.runtime()) * o.rect().WorldMatrix(); }

template <class H> bool HasHandler(const Object& o) {
  for (auto& c : o.components())
    if (c->isActiveAndEnabled() && UiCast<H>(c.get())) return true;
  return false;
}

// Nearest ancestor-or-self with a click or down handler: where a tap on `o` lands.
const Object* TapReceiver(const Object* o) {
  // The nearest handler wins, so a button nested in another takes the tap from the outer one.
  // Disabled handlers are passed over and the climb goes on.
  for (; o; o = o->parent())
    if (HasHandler<PointerClickHandler>(*o) || HasHandler<PointerDownHandler>(*o)) return o;
  return nullptr;
}

bool HasActiveRaycastGraphic(const Object& o) {
  for (auto& c : o.components())
    if (auto* g = UiCast<Graphic>(c.get()); g && g->isActiveAndEnabled() && g->raycastTarget) return true;
  return false;
}

bool LabelMatches(const Object& root, std::string_view text) {
  bool found = false;
  // The match is exact and case-sensitive. Once one label matches, the callbacks still to come
  // return at once.
  root.Visit([&](const Object& o) {
    if (found || !o.activeInHierarchy()) return false;
    for (auto& c : o.components())
      if (auto* label = UiCast<Label>(c.get()); label && label->isActiveAndEnabled() && label->plainText() == text)
        found = true;
    return !found;
  });
  return found;
}

class RaycastVisitor : public UiVisitor {
 public:
  explicit RaycastVisitor(Vec2 p) : point_(p) {}
  bool Visit(const UiNode& node) override {
    // Outside the clip nothing below can be hit either (clips only shrink on the way down).
    if (!node.clip.Contains(point_)) return false;
    // Only this node is skipped: a canvas group further down with ignoreParentGroups can turn
    // blocking on again.
    if (!node.blocksRaycasts) return true;
    Vec2 local{};
    bool haveLocal = false;
    for (auto& c : node.object->components()) {
      auto* g = UiCast<Graphic>(c.get());
      if (!g || !g->raycastTarget || !g->isActiveAndEnabled()) continue;
      if (!haveLocal) {
        // A rect scaled to nothing covers no point (and its matrix has no inverse).
        const Affine2& m = node.toScreen;
        if (std::fabs(m.a * m.d - m.b * m.c) < 1e-12f) return true;
        local = m.Inverse().Apply(point_);
        haveLocal = true;
      }
      // No early exit: a later hit replaces an earlier one, which leaves the topmost object at the
      // end of the walk.
      if (g->HitTest(local)) hit = node.object;
    }
    return true;
  }
  Object* hit = nullptr;

 private:
  Vec2 point_;
};

// Drawn this opaque or more, a plain rect or a 9-sliced panel hides what lies under it. Icons
// (simple sprites) have see-through parts and hide nothing.
constexpr float CoveringAlpha = 0.85f;

bool Contains(Rect outer, Rect inner) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width &&
         inner.y + inner.height <= outer.y + outer.height;
}

class TextVisitor : public UiVisitor {
 public:
  bool Visit(const UiNode& node) override {
    if (node.alpha <= 0) return false;
    for (auto& c : node.object->components()) {
      if (auto* image = UiCast<Image>(c.get())) {
        if (image->isActiveAndEnabled()) Cover(node, *image);
        continue;
      }
      auto* label = UiCast<Label>(c.get());
      if (!label || !label->isActiveAndEnabled() || label->DrawColor(node.alpha).a <= 0) continue;
      Rect screen = ScreenBounds(node.toScreen, label->rect().rect());
      if (!Overlaps(screen, node.clip)) continue;
      std::string text = label->plainText();
      if (text.empty()) continue;
      // The whole rect is reported, while `seen` keeps the clipped part for the cover test. Both
      // lists must grow together, as Cover pairs them by index.
      texts.push_back({std::move(text), screen, node.object});
      seen.push_back(Intersect(screen, node.clip));
    }
    return true;
  }
  std::vector<VisibleText> texts;

 private:
  void Cover(const UiNode& node, const Image& image) {
    if (image.DrawColor(node.alpha).a < CoveringAlpha) return;
    if (image.sprite && image.type != Image::Type::Sliced) return;
    // Rotated or sheared rects cover their bounds only roughly: they hide nothing.
    const Affine2& m = node.toScreen;
    if (std::fabs(m.b) > 1e-4f || std::fabs(m.c) > 1e-4f) return;
    Rect cover = Intersect(ScreenBounds(m, image.rect().rect()), node.clip);
    if (cover.width <= 0 || cover.height <= 0) return;
    // Only texts gathered so far are tested, since those lie under this image. One image must hide
    // the whole visible part alone: a text spanning x 0 to 100 under images spanning 0 to 60 and
    // 50 to 100 stays uncovered.
    for (size_t i = 0; i < texts.size(); ++i)
      if (!texts[i].covered && Contains(cover, seen[i])) texts[i].covered = true;
  }
  // The on-screen part of each text, by index.
  std::vector<Rect> seen;
};

class TapVisitor : public UiVisitor {
 public:
  // No text: every widget.
  explicit TapVisitor(std::optional<std::string_view> text) : text_(text) {}
  bool Visit(const UiNode& node) override {
    if (node.alpha <= 0 || !node.blocksRaycasts) return true;
    Object& o = *node.object;
    // Starts from the canvas groups' state; one active Selectable that is not interactable then
    // rules the object out.
    bool widget = false, interactable = node.interactable;
    for (auto& c : o.components()) {
      if (auto* s = UiCast<Selectable>(c.get()); s && s->isActiveAndEnabled()) {
        widget = true;
        interactable = interactable && s->IsInteractable();
      }
    }
    // Without a Selectable, an object counts only if it has both a handler and a raycast graphic
    // of its own.
    if (!widget && HasActiveRaycastGraphic(o) &&
        (HasHandler<PointerClickHandler>(o) || HasHandler<PointerDownHandler>(o)))
      widget = true;
    if (!widget || !interactable) return true;
    Rect screen = ScreenBounds(node.toScreen, o.rect().rect());
    if (!Overlaps(screen, node.clip)) return true;
    if (text_ && o.name() != *text_ && !LabelMatches(o, *text_)) return true;
    // This is the centre of the full rect, even when a mask shows only part of it. If the centre
    // is clipped away, the raycast cannot reach the widget there and `reachable` stays false.
    targets.push_back({&o, node.toScreen.Apply(o.rect().rect().center()), false});
    return true;
  }
  std::vector<TapTarget> targets;

 private:
  std::optional<std::string_view> text_;
};

std::vector<TapTarget> CollectTapTargets(Runtime& runtime, std::optional<std::string_view> text, bool reach) {
  TapVisitor visitor(text);
  WalkUi(runtime, visitor);
  std::vector<TapTarget> out(visitor.targets.rbegin(), visitor.targets.rend());
  // Each test walks the UI again, so 50 targets cost 51 walks in all.
  if (reach)
    for (TapTarget& t : out) t.reachable = TapReaches(runtime, *t.object, t.screenCenter);
  return out;
}

}  // namespace

Affine2 CanvasToScreenMatrix(const Runtime& runtime) {
  return CanvasToScreenMatrix(runtime.referenceWidth(), runtime.referenceHeight());
}
Vec2 CanvasToScreen(const Runtime& runtime, Vec2 p) { return CanvasToScreenMatrix(runtime).Apply(p); }
Vec2 ScreenToCanvas(const Runtime& runtime, Vec2 p) { return CanvasToScreenMatrix(runtime).Inverse().Apply(p); }
Vec2 CanvasToScreen(Vec2 p) { return CurrentCanvasToScreen().Apply(p); }
Vec2 ScreenToCanvas(Vec2 p) { return CurrentCanvasToScreen().Inverse().Apply(p); }

Vec2 ScreenCenter(const Object& object) { return ObjectToScreen(object).Apply(object.rect().rect().center()); }
Rect ScreenRect(const Object& object) { return ScreenBounds(ObjectToScreen(object), object.rect().rect()); }
// Needs an object not scaled to zero on either axis, as a flattened matrix has no inverse.
Vec2 ScreenToLocal(const Object& object, Vec2 p) { return ObjectToScreen(object).Inverse().Apply(p); }

Object* RaycastUi(Runtime& runtime, Vec2 screenPoint) {
  RaycastVisitor visitor(screenPoint);
  WalkUi(runtime, visitor);
  return visitor.hit;
}

std::vector<VisibleText> CollectVisibleTexts(Runtime& runtime) {
  TextVisitor visitor;
  WalkUi(runtime, visitor);
  // Sorting must wait until the walk is over, because it breaks the index pairing with `seen`.
  // Heights are compared exactly: a text at y 100 comes before one at y 100.5 even if it is
  // further right. Equal positions keep draw order.
  std::stable_sort(visitor.texts.begin(), visitor.texts.end(), [](const VisibleText& a, const VisibleText& b) {
    if (a.screenRect.y != b.screenRect.y) return a.screenRect.y < b.screenRect.y;
    return a.screenRect.x < b.screenRect.x;
  });
  return visitor.texts;
}

std::vector<TapTarget> FindTapTargets(Runtime& runtime, std::string_view text) {
  return CollectTapTargets(runtime, text, true);
}

std::vector<TapTarget> FindAllTapTargets(Runtime& runtime, bool reach) {
  return CollectTapTargets(runtime, std::nullopt, reach);
}

bool TapReaches(Runtime& runtime, const Object& target, Vec2 screenPoint) {
  Object* hit = RaycastUi(runtime, screenPoint);
  // Compares the receiver, not the object hit, so a raycast icon inside a button counts as the
  // button unless the icon has a handler itself.
  return hit && TapReceiver(hit) == &target;
}

}  // namespace Engine
