#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/DrawList.h"

namespace Engine {

class Selectable;

/// What a graphic needs to emit its draw commands.
struct GraphicDrawContext {
  /// The graphic's local space (its rect's space: y up, pivot at the origin) to screen space.
  Affine2 toScreen;
  /// Product of the canvas-group alphas above the graphic.
  float groupAlpha = 1;
  std::vector<DrawCommand>* out = nullptr;
  /// Set when the draw list carries debug names.
  const std::string* debugName = nullptr;
};

/// Base of everything drawn: a colour and whether it catches pointer raycasts.
class Graphic : public Component {
 public:
  Color color = Color::White();
  /// Hit-tested by the input system (topmost raycast target under the pointer wins).
  bool raycastTarget = true;

  float GetAlpha() const { return color.a; }
  void SetAlpha(float alpha) { color.a = alpha; }
  Color GetColor() const { return color; }
  void SetColor(Color c) { color = c; }

  /// A state colour multiplied into `color` when drawn (buttons set it for pressed and
  /// disabled), kept apart so that fades and tints never fight.
  /// A widget that tints this graphic is asked for its state's colour when it is drawn, so
  /// that thousands of buttons scrolled away cost nothing per frame.
  Color tint() const;
  void SetTint(Color tint) { tint_ = tint; }
  /// The widget whose state tints this graphic (null: the tint set last).
  void SetTintSource(const Selectable* source);

  /// `color` times the tint, alpha times the canvas groups' alpha.
  Color DrawColor(float groupAlpha) const;
  /// Appends this graphic's commands.
  virtual void Populate(const GraphicDrawContext& context) const = 0;
  /// Whether a point in local space hits the graphic (default: inside its rect).
  virtual bool HitTest(Vec2 localPoint) const;
  /// False for graphics that draw beyond their rect (a figure): the draw list does not cull them by it.
  virtual bool cullsToRect() const { return true; }

  /// Quad-space-to-screen matrix of a local-space rectangle (quad space: y down, top-left 0,0).
  static Affine2 QuadToScreen(const Affine2& toScreen, Rect localRect);
  /// A command of `kind` covering `localRect`.
  static DrawCommand MakeQuad(const GraphicDrawContext& context, DrawCommand::Kind kind, Rect localRect, Color color);

  void OnEnable() override;
  void OnDisable() override;

 private:
  Color tint_ = Color::White();
  Ref<const Selectable> tintSource_;
};

}  // namespace Engine
