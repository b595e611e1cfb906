#pragma once
#include <string>

#include "engine/core/Component.h"

namespace Engine {

class Object;
class Runtime;

/// Root of a UI tree. Its rect is the reference resolution centred on the canvas origin;
/// canvases draw by `sortOrder` (higher on top), then scene order (active scene, then
/// persistent objects). A canvas inside another canvas is part of the outer one.
class Canvas : public Component {
 public:
  int sortOrder = 0;

  /// A root object with a canvas, sized at once (a scene build awakes components late).
  static Canvas& Create(Runtime& runtime, std::string name, int sortOrder = 0);
  /// Centres the rect on the origin at the runtime's reference resolution.
  void ApplyReferenceSize();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace Engine
