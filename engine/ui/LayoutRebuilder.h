#pragma once

namespace Engine {

class RectTransform;

/// Layout rebuilds: layout groups and size fitters work out sizes bottom-up, then set them
/// top-down, x before y (a wrapped label's height follows the width it was given).
class LayoutRebuilder {
 public:
  /// Rebuilds the layout of `rect`'s subtree now (it and everything under it).
  static void ForceRebuildLayoutImmediate(RectTransform& rect);
  /// Rebuilds at the end of this frame (UiSystem's layout phase) the layouts `rect` is in and
  /// those under it. Mark what changed: a long column marked itself places its children again
  /// with the sizes it last measured; a child marked is measured again.
  static void MarkLayoutForRebuild(RectTransform& rect);
};

}  // namespace Engine
