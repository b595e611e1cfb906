#pragma once
#include "engine/render/DrawList.h"

namespace Engine {

class Runtime;

struct DrawListOptions {
  /// Fill DrawCommand::debugName with object paths (costs a string per command).
  bool debugNames = true;
};

/// The draw list of what the active root canvases show, back to front: canvases by draw
/// order, parents before children in sibling order; graphics fully outside the screen or
/// their clip are left out, as are subtrees whose canvas-group alpha is zero. RectMasks wrap
/// their children in PushClip/PopClip.
DrawList BuildDrawList(Runtime& runtime, const DrawListOptions& options = {});
/// The same into `list`, reusing its storage.
void BuildDrawList(Runtime& runtime, DrawList& list, const DrawListOptions& options = {});

}  // namespace Engine
