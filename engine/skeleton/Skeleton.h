#pragma once
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/skeleton/SkeletonData.h"

namespace Engine {

/// A bone's current local pose and its world transform (bone space → skeleton space).
struct Bone {
  const BoneData* data = nullptr;
  float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
  Affine2 world;
};

/// A slot's current colour, attachment and mesh deform.
struct Slot {
  const SlotData* data = nullptr;
  Color color = Color::White();
  /// Null: nothing drawn.
  std::shared_ptr<const Attachment> attachment;
  /// Offsets added to the mesh vertices this frame (empty: none). Posed by deform timelines.
  std::vector<float> deform;
};

/// One posed instance of a rig: bones, slots, draw order and the skin shown.
class Skeleton {
 public:
  explicit Skeleton(std::shared_ptr<const SkeletonData> data);

  const SkeletonData& data() const { return *data_; }
  const std::shared_ptr<const SkeletonData>& dataPtr() const { return data_; }
  std::vector<Bone>& bones() { return bones_; }
  const std::vector<Bone>& bones() const { return bones_; }
  std::vector<Slot>& slots() { return slots_; }
  const std::vector<Slot>& slots() const { return slots_; }
  /// Slot indices, back to front.
  const std::vector<int>& drawOrder() const { return drawOrder_; }

  Bone* findBone(std::string_view name);
  Slot* findSlot(std::string_view name);

  /// The skin shown (the data's default skin when none was set).
  const Skin& skin() const { return *skin_; }
  /// Shows `skin`; attachments it lacks come from the data's default skin. Slots keep their
  /// attachment names, re-resolved through the new skin (call setSlotsToSetupPose to show the
  /// skin's setup attachments).
  void setSkin(const Skin& skin);
  void setSkin(std::shared_ptr<const Skin> skin);
  /// By name from the data; an unknown name is logged and changes nothing (false). The empty
  /// name shows the default skin.
  bool setSkin(std::string_view name);

  /// The attachment named `name` for a slot: the shown skin first, then the default skin.
  std::shared_ptr<const Attachment> getAttachment(int slotIndex, std::string_view name) const;
  /// Sets a slot's attachment by name (empty name: none). False when the slot or attachment is unknown.
  bool setAttachment(std::string_view slotName, std::string_view attachmentName);

  void setToSetupPose();
  void setBonesToSetupPose();
  /// Setup colours, setup attachments (through the shown skin), setup draw order, no deform.
  void setSlotsToSetupPose();
  /// World transforms of every bone, parents first; the root's parent is (x, y, scaleX, scaleY).
  void updateWorldTransform();

  /// Placement of the root in the view's space; a negative scaleX mirrors the figure.
  float x = 0, y = 0, scaleX = 1, scaleY = 1;
  /// Multiplied into every slot colour.
  Color color = Color::White();

 private:
  std::shared_ptr<const SkeletonData> data_;
  std::vector<Bone> bones_;
  std::vector<Slot> slots_;
  std::vector<int> drawOrder_;
  std::shared_ptr<const Skin> skin_;
};

}  // namespace Engine
