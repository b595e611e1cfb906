/*
 * Turns the live UI tree and the world graphics into one flat, back-to-front command list. One
 * visitor serves two canvas walks, with the world graphics emitted between them, and all three
 * append to the same vector, so the order of these calls is the drawing order. Graphics write
 * their own commands through a context that points at that vector; the visitor decides which
 * graphics are asked and adds the clip brackets.
 */
#include "engine/render/DrawListBuilder.h"

#include <cmath>
#include <limits>

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ParticleEmitter.h"
#include "engine/ui/UiCast.h"
#include "engine/ui/UiQuery.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiWalk.h"

namespace Engine {

namespace {

class DrawVisitor : public UiVisitor {
 public:
  DrawVisitor(DrawList& list, const DrawListOptions& options) : list_(list), options_(options) {}

  bool Visit(const UiNode& node) override {
    // False keeps the walk out of the children too, so a fully transparent group costs nothing
    // below it.
    if (node.alpha <= 0) return false;
    Object& o = *node.object;
    for (auto& c : o.components()) {
      auto* g = UiCast<Graphic>(c.get());
      if (!g || !g->isActiveAndEnabled()) continue;
      // Particles fly outside their emitter's rect: they are culled by the clip one by one.
      bool particles = UiCast<ParticleEmitter>(c.get()) != nullptr;
      bool unbounded = particles || !g->cullsToRect();
      if (!unbounded && !Overlaps(ScreenBounds(node.toScreen, node.rect), node.clip)) continue;
      // The path is built at most once per node, and only after a graphic has passed the culling
      // test; an empty name_ means not built yet.
      if (options_.debugNames && name_.empty()) name_ = o.Path();
      GraphicDrawContext context{node.toScreen, node.alpha, &list_.commands, options_.debugNames ? &name_ : nullptr};
      // Commands from this index on belong to this graphic: with 40 already in the list, an
      // emitter's own start at index 40 and the earlier ones are kept whatever the clip is.
      size_t before = list_.commands.size();
      g->Populate(context);
      if (particles) {
        std::erase_if(list_.commands, [&, i = size_t{0}](const DrawCommand& cmd) mutable {
          return i++ >= before && !Overlaps(ScreenBounds(cmd.toScreen, {0, 0, cmd.size.x, cmd.size.y}), node.clip);
        });
      }
    }
    name_.clear();
    return true;
  }

  void PushClip(const UiNode& node, Rect maskRect) override {
    DrawCommand cmd;
    cmd.kind = DrawCommand::Kind::PushClip;
    cmd.clip = maskRect;
    if (options_.debugNames) cmd.debugName = node.object->Path();
    list_.commands.push_back(std::move(cmd));
  }

  void PopClip(const UiNode& node) override {
    DrawCommand cmd;
    cmd.kind = DrawCommand::Kind::PopClip;
    if (options_.debugNames) cmd.debugName = node.object->Path();
    list_.commands.push_back(std::move(cmd));
  }

 private:
  DrawList& list_;
  const DrawListOptions& options_;
  std::string name_;
};

}  // namespace

// Sets the size and replaces the commands, but leaves the list's clearColor as the caller had it.
void BuildDrawList(Runtime& runtime, DrawList& list, const DrawListOptions& options) {
  list.width = runtime.referenceWidth();
  list.height = runtime.referenceHeight();
  list.commands.clear();
  DrawVisitor visitor(list, options);
  // Canvases below sort order 0 are backdrops behind the world; the rest draw over it.
  WalkUi(runtime, visitor, std::numeric_limits<int>::min(), -1);
  const std::vector<WorldGraphic*> world = runtime.ui().WorldGraphicsInDrawOrder();
  if (!world.empty()) {
    const WorldCamera& camera = runtime.ui().worldCamera();
    // A zero, negative, infinite or NaN zoom falls back to 1, which keeps the matrix below finite
    // and invertible.
    float zoom = std::isfinite(camera.zoom) && camera.zoom > 0 ? camera.zoom : 1;
    // The offset is scaled as well, so the camera position lands on the canvas origin: with
    // position.x 100 and zoom 2, a point at x 100 becomes 200 - 200 = 0.
    Affine2 worldToScreen = CanvasToScreenMatrix(runtime) * Affine2{zoom, 0, 0, zoom, -camera.position.x * zoom,
                                                                    -camera.position.y * zoom};
    std::string name;
    for (WorldGraphic* g : world) {
      if (options.debugNames) name = g->gameObject().Path();
      WorldDrawContext context{worldToScreen * g->rect().WorldMatrix(), &list.commands,
                               options.debugNames ? &name : nullptr};
      g->PopulateWorld(context);
    }
  }
  WalkUi(runtime, visitor, 0, std::numeric_limits<int>::max());
}

DrawList BuildDrawList(Runtime& runtime, const DrawListOptions& options) {
  DrawList list;
  BuildDrawList(runtime, list, options);
  return list;
}

}  // namespace Engine
