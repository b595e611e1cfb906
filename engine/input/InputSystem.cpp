/*
 * Turns queued samples into widget events and per-frame polled state. BeforeUpdate clears the
 * one-frame flags, drains the keys, then passes each pointer sample to Apply, which keeps one
 * PointerState per pointer id. A Down picks the press and drag objects, Moved may turn the press
 * into a drag, and Release ends both. Targets are held as Ref and looked up again at each send,
 * because handlers may destroy objects.
 */
#include "engine/input/InputSystem.h"

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/ui/UiCast.h"
#include "engine/ui/UiQuery.h"

namespace Engine {

namespace {

template <class H> H* HandlerOn(const Object& o) {
  for (auto& c : o.components())
    if (c->isActiveAndEnabled())
      if (auto* h = UiCast<H>(c.get())) return h;
  return nullptr;
}

template <class H> Object* NearestHandler(Object* from) {
  // Starts at the object itself and climbs through its parents, so a hit on a button's label can
  // reach the button; a null start gives null.
  for (Object* o = from; o; o = o->parent())
    if (HandlerOn<H>(*o)) return o;
  return nullptr;
}

// Every active handler of the kind on the object gets the event (an object's components may
// be destroyed or deactivated by earlier ones: checked at each step).
template <class H, class F> void Send(const Ref<Object>& target, F&& call) {
  Object* o = target.Get();
  if (!o || !o->activeInHierarchy()) return;
  // Receivers are collected before the first call, since a handler that adds or removes components
  // would upset a loop over the live list.
  std::vector<Ref<Component>> receivers;
  for (auto& c : o->components())
    if (c->isActiveAndEnabled() && UiCast<H>(c.get())) receivers.emplace_back(c.get());
  for (auto& r : receivers) {
    Component* c = r.Get();
    if (c && c->isActiveAndEnabled()) call(*UiCast<H>(c));
  }
}

}  // namespace

const PointerEventData* InputSystem::pressOf(int pointerId) const {
  auto it = pointers_.find(pointerId);
  return it != pointers_.end() && it->second.down ? &it->second.data : nullptr;
}

void InputSystem::BeforeUpdate() {
  // Down and up flags last one frame, while the held flags carry over. A press and release queued
  // together set both flags and leave held false.
  pointerDown_ = pointerUp_ = false;
  backDown_ = backUp_ = false;
  auto keys = std::move(keyQueue_);
  keyQueue_.clear();
  for (const KeySample& k : keys) {
    if (keyCapture && keyCapture(k.key, k.down)) continue;
    // Only a change of state counts, so repeated downs from a held key raise one GetKeyDown.
    if (k.down && !backHeld_) backDown_ = true;
    if (!k.down && backHeld_) backUp_ = true;
    backHeld_ = k.down;
  }
  // Handlers may queue samples of their own: those wait for the next frame.
  auto samples = std::move(queue_);
  queue_.clear();
  for (const PointerSample& s : samples) Apply(s);
}

void InputSystem::Apply(const PointerSample& sample) {
  // Other pointers are routed to widgets but leave the polled state alone.
  if (sample.pointerId == 0) {
    pointerPosition_ = sample.position;
    if (sample.type == PointerSample::Type::Down) pointerDown_ = pointerHeld_ = true;
    if (sample.type == PointerSample::Type::Up && pointerHeld_) {
      pointerUp_ = true;
      pointerHeld_ = false;
    }
  }
  PointerState& state = pointers_[sample.pointerId];
  PointerEventData& d = state.data;
  switch (sample.type) {
    case PointerSample::Type::Down: {
      // A second Down without an Up ends the earlier press first: its handlers get their up and
      // end-drag events, but no click.
      if (state.down) Release(state, false);
      d = {};
      d.pointerId = sample.pointerId;
      d.position = d.pressPosition = sample.position;
      d.eligibleForClick = true;
      state.down = true;
      Object* hit = RaycastUi(runtime_, sample.position);
      Object* downObject = NearestHandler<PointerDownHandler>(hit);
      d.hitObject = hit;
      // The click handler is the fallback, so a widget that handles only clicks still has a press
      // object for Release to compare.
      d.pressObject = downObject ? downObject : NearestHandler<PointerClickHandler>(hit);
      // Looked up separately from the press, so a button inside a draggable parent can have one
      // object pressed and another ready to drag.
      d.dragObject = NearestHandler<DragHandler>(hit);
      if (downObject) Send<PointerDownHandler>(d.pressObject, [&](PointerDownHandler& h) { h.OnPointerDown(d); });
      break;
    }
    case PointerSample::Type::Move:
      Moved(state, sample.position);
      break;
    case PointerSample::Type::Up:
      // An Up at a new place counts as a move first, so a jump past the dead zone cancels the
      // click before Release looks at it.
      if (!(sample.position == d.position)) Moved(state, sample.position);
      if (state.down) Release(state, true);
      break;
  }
}

void InputSystem::Moved(PointerState& state, Vec2 position) {
  PointerEventData& d = state.data;
  d.delta = position - d.position;
  d.position = position;
  if (!state.down) return;
  // Measured from the press point, not the last sample: with the default of 10, an offset of (6,
  // 8) has length 10 and already counts as past. Coming back does not restore the click.
  bool pastDeadZone = (position - d.pressPosition).Length() >= dragDeadZone;
  if (pastDeadZone) d.eligibleForClick = false;
  if (!d.dragging && d.dragObject && (pastDeadZone || !d.useDragThreshold)) {
    d.dragging = true;
    Send<BeginDragHandler>(d.dragObject, [&](BeginDragHandler& h) { h.OnBeginDrag(d); });
    if (d.pressObject && !(d.pressObject == d.dragObject)) {
      // The drag takes the pointer over: the pressed widget lets go without a click.
      Ref<Object> press = d.pressObject;
      // Emptied before the event goes out, so that Release does not send this object a second
      // OnPointerUp.
      d.pressObject = {};
      d.eligibleForClick = false;
      Send<PointerUpHandler>(press, [&](PointerUpHandler& h) { h.OnPointerUp(d); });
    }
  }
  // The sample that begins a drag also delivers its first OnDrag.
  if (d.dragging) Send<DragHandler>(d.dragObject, [&](DragHandler& h) { h.OnDrag(d); });
}

void InputSystem::Release(PointerState& state, bool allowClick) {
  PointerEventData& d = state.data;
  // Cleared first, so pressOf already returns null for handlers called from here.
  state.down = false;
  Send<PointerUpHandler>(d.pressObject, [&](PointerUpHandler& h) { h.OnPointerUp(d); });
  if (allowClick && d.eligibleForClick && d.pressObject) {
    // Hit-tested afresh at the release point, because the pointer may have left the widget, or the
    // widget may have moved, without passing the dead zone.
    Object* releasedOn = NearestHandler<PointerClickHandler>(RaycastUi(runtime_, d.position));
    if (releasedOn && d.pressObject == releasedOn)
      Send<PointerClickHandler>(d.pressObject, [&](PointerClickHandler& h) { h.OnPointerClick(d); });
  }
  // Sent while d.dragging and d.dragObject are still set; the fields are reset only afterwards.
  if (d.dragging) Send<EndDragHandler>(d.dragObject, [&](EndDragHandler& h) { h.OnEndDrag(d); });
  d.dragging = false;
  d.eligibleForClick = false;
  d.pressObject = {};
  d.dragObject = {};
}

}  // namespace Engine
