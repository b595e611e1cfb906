#pragma once
#include <memory>

#include "engine/resources/Sprite.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutSource.h"

namespace Engine {

/// A sprite stretched over the rect, or a plain rect of `color` without a sprite.
class Image : public Graphic, public LayoutSource {
 public:
  enum class Type { Simple, Sliced, Filled };
  enum class FillMethod { Horizontal, Vertical };

  std::shared_ptr<const Sprite> sprite;
  Type type = Type::Simple;
  /// Filled: the shown part, 0..1, growing from `fillOrigin` (0: left/bottom, 1: right/top).
  FillMethod fillMethod = FillMethod::Horizontal;
  float fillAmount = 1;
  int fillOrigin = 0;
  /// Simple and Filled: fit the sprite's aspect inside the rect, centred.
  bool preserveAspect = false;

  /// Sizes the rect to the sprite's pixel size (canvas units are sprite pixels).
  void SetNativeSize();

  void Populate(const GraphicDrawContext& context) const override;
  /// Preferred size: the sprite's size (Sliced: its borders); none without a sprite.
  LayoutSizes GetLayoutSizes(Axis axis) const override;

 private:
  Rect DrawRect() const;
  void PopulateSliced(const GraphicDrawContext& context, Rect r, Color c) const;
};

}  // namespace Engine
