/*
 * Forwards to the UiSystem of the runtime that owns the rect's object: one call rebuilds at once,
 * the other only marks.
 */
#include "engine/ui/LayoutRebuilder.h"

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/ui/UiSystem.h"

namespace Engine {

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform& rect) {
  rect.object().runtime().ui().RebuildLayout(&rect);
}

void LayoutRebuilder::MarkLayoutForRebuild(RectTransform& rect) {
  rect.object().runtime().ui().MarkLayoutDirty(rect.object(), true);
}

}  // namespace Engine
