#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/DrawList.h"

namespace Engine {

/// Where world space shows on the screen. World space is y up, in canvas reference units; the
/// camera's position is at the screen centre and `zoom` scales around it.
struct WorldCamera {
  Vec2 position;
  float zoom = 1;
};

/// What a world graphic needs to emit its draw commands.
struct WorldDrawContext {
  /// The object's local space (its rect transform chain, y up) to screen space.
  Affine2 toScreen;
  std::vector<DrawCommand>* out = nullptr;
  const std::string* debugName = nullptr;
};

/// Something drawn in world space: behind the canvases of sort order 0 and above, in front of
/// those below 0, ordered by `sortingOrder` and then by creation order.
class WorldGraphic : public Component {
 public:
  int sortingOrder = 0;
  /// Multiplied into everything it draws.
  Color color = Color::White();

  virtual void PopulateWorld(const WorldDrawContext& context) const = 0;

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace Engine
