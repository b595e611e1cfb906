/*
 * Holds one posed rig for display and turns it into triangle draw commands. setData builds the
 * skeleton and the animation state from the same data, and clears both when the data is null. A
 * frame runs in the order update, pose, draw: update advances the state's time, pose writes the
 * state into the skeleton and recomputes world transforms, and draw only reads them. DrawSkeleton
 * does the actual drawing and also serves a Skeleton that has no instance.
 */
#include "engine/skeleton/SkeletonInstance.h"

#include <cmath>

#include "engine/core/Log.h"

namespace Engine {

void SkeletonInstance::setData(std::shared_ptr<const SkeletonData> data, std::string_view initialSkin) {
  // A listener of the old state may be the one assigning: keep it alive until the next step.
  if (state_) retired_.push_back(std::move(state_));
  skeleton_.reset();
  data_ = std::move(data);
  if (!data_) return;
  skeleton_ = std::make_unique<Skeleton>(data_);
  if (!initialSkin.empty()) skeleton_->setSkin(initialSkin);
  // The skin is chosen first because setup attachments are resolved through the shown skin. World
  // transforms follow, so the skeleton can be drawn before the first pose().
  skeleton_->setSlotsToSetupPose();
  skeleton_->updateWorldTransform();
  state_ = std::make_shared<AnimationState>(data_);
}

std::string SkeletonInstance::animationName() const {
  if (!state_) return {};
  auto entry = state_->getCurrent(0);
  if (!entry || entry->isEmptyAnimation()) return {};
  return entry->animationName();
}

void SkeletonInstance::setAnimationName(std::string_view name, bool loop) {
  if (!state_) {
    if (!name.empty()) Log::Warn("skeleton view without data: animation \"{}\" not played", name);
    return;
  }
  auto entry = state_->getCurrent(0);
  if (name.empty()) {
    if (entry && !entry->isEmptyAnimation()) state_->setEmptyAnimation(0, state_->defaultMix);
    return;
  }
  // Asking again for a running loop leaves it undisturbed, while a finished one-shot of the same
  // name starts over.
  if (entry && !entry->isEmptyAnimation() && entry->animationName() == name && entry->loop == loop &&
      !entry->isComplete())
    return;
  state_->setAnimation(0, name, loop);
}

void SkeletonInstance::update(int64_t micros) {
  // Cleared before the state runs: a listener that calls setData during updateMicros retires the
  // running state, which then lives until the next update.
  retired_.clear();
  if (state_) state_->updateMicros(micros);
}

void SkeletonInstance::pose() {
  if (!state_ || !skeleton_) return;
  state_->apply(*skeleton_);
  skeleton_->updateWorldTransform();
}

void SkeletonInstance::draw(const Affine2& toScreen, Color tint, std::vector<DrawCommand>& out,
                            const std::string* debugName) const {
  if (skeleton_) DrawSkeleton(*skeleton_, toScreen, tint, out, debugName);
}

void DrawSkeleton(const Skeleton& skeleton, const Affine2& toScreen, Color tint, std::vector<DrawCommand>& out,
                  const std::string* debugName) {
  static constexpr float RegionUvs[8] = {0, 0, 1, 0, 1, 1, 0, 1};
  static constexpr int RegionTriangles[6] = {0, 1, 2, 0, 2, 3};
  // Commands already in `out` belong to earlier callers; only those appended from here on may be
  // extended.
  const size_t first = out.size();
  Color base{skeleton.color.r * tint.r, skeleton.color.g * tint.g, skeleton.color.b * tint.b,
             skeleton.color.a * tint.a};
  if (base.a <= 0) return;
  for (int index : skeleton.drawOrder()) {
    const Slot& slot = skeleton.slots()[index];
    const Attachment* a = slot.attachment.get();
    if (!a) continue;
    Color c{base.r * slot.color.r * a->color.r, base.g * slot.color.g * a->color.g,
            base.b * slot.color.b * a->color.b, base.a * slot.color.a * a->color.a};
    if (c.a <= 0) continue;
    const Bone& bone = skeleton.bones()[slot.data->bone];
    Affine2 m = toScreen * bone.world;
    // Consecutive slots with one image share a command.
    if (out.size() == first || out.back().sprite != a->image) {
      DrawCommand cmd;
      cmd.kind = DrawCommand::Kind::Triangles;
      cmd.sprite = a->image;
      cmd.color = Color::White();
      if (debugName) cmd.debugName = *debugName;
      out.push_back(std::move(cmd));
    }
    DrawCommand& cmd = out.back();
    // Indices count from the start of the command's own vertices. A second region in one command
    // has start 4 and adds 4, 5, 6, 4, 6, 7.
    int start = static_cast<int>(cmd.vertices.size());
    if (a->type == AttachmentType::Region) {
      for (int i = 0; i < 4; ++i)
        cmd.vertices.push_back({m.Apply({a->corners[i * 2], a->corners[i * 2 + 1]}), c, {RegionUvs[i * 2], RegionUvs[i * 2 + 1]}});
      for (int t : RegionTriangles) cmd.indices.push_back(start + t);
    } else if (a->weighted()) {
      // Each vertex is the weighted sum of its bones' poses; a deform offset moves it in the
      // slot bone's frame, as it does an ordinary mesh.
      bool deformed = slot.deform.size() == a->vertices.size();
      // Weight i * k + j belongs to vertex i and bone j, the layout ReadWeights checks and fills.
      size_t n = a->vertices.size() / 2, k = a->bones.size();
      const Affine2& slotWorld = bone.world;
      for (size_t i = 0; i < n; ++i) {
        Vec2 p{0, 0};
        for (size_t j = 0; j < k; ++j) {
          float w = a->weights[i * k + j];
          if (w == 0) continue;
          const Affine2& world = skeleton.bones()[a->bones[j]].world;
          p += world.Apply({a->bound[(i * k + j) * 2], a->bound[(i * k + j) * 2 + 1]}) * w;
        }
        if (deformed) {
          Vec2 d{slot.deform[i * 2], slot.deform[i * 2 + 1]};
          // An offset is a direction, so the bone's translation is left out.
          p += Vec2{slotWorld.a * d.x + slotWorld.c * d.y, slotWorld.b * d.x + slotWorld.d * d.y};
        }
        // The sum is already in skeleton space; using m here would apply the slot bone a second
        // time.
        cmd.vertices.push_back({toScreen.Apply(p), c, {a->uvs[i * 2], a->uvs[i * 2 + 1]}});
      }
      for (uint16_t t : a->triangles) cmd.indices.push_back(start + t);
    } else {
      // A deform of another length cannot fit this mesh and is ignored.
      bool deformed = slot.deform.size() == a->vertices.size();
      size_t n = a->vertices.size() / 2;
      for (size_t i = 0; i < n; ++i) {
        Vec2 p{a->vertices[i * 2], a->vertices[i * 2 + 1]};
        if (deformed) p += Vec2{slot.deform[i * 2], slot.deform[i * 2 + 1]};
        cmd.vertices.push_back({m.Apply(p), c, {a->uvs[i * 2], a->uvs[i * 2 + 1]}});
      }
      for (uint16_t t : a->triangles) cmd.indices.push_back(start + t);
    }
  }
}

}  // namespace Engine
