/*
 * Holds one posed figure over shared rig data. The constructor pairs each Bone and Slot with the
 * data entry at the same index, takes the setup pose and computes the world transforms. After
 * that, callers change local poses, slots or the skin; attachments are resolved by name through
 * getAttachment, and changed bone poses reach the `world` matrices at the next
 * updateWorldTransform call.
 */
#include "engine/skeleton/Skeleton.h"

#include "engine/core/Log.h"

namespace Engine {

// `data` must not be null. data_ is declared before skin_, so it is already set when skin_ reads
// the default skin from it.
Skeleton::Skeleton(std::shared_ptr<const SkeletonData> data) : data_(std::move(data)), skin_(data_->defaultSkin()) {
  bones_.resize(data_->bones().size());
  for (size_t i = 0; i < bones_.size(); ++i) bones_[i].data = &data_->bones()[i];
  slots_.resize(data_->slots().size());
  for (size_t i = 0; i < slots_.size(); ++i) slots_[i].data = &data_->slots()[i];
  setToSetupPose();
  updateWorldTransform();
}

Bone* Skeleton::findBone(std::string_view name) {
  int i = data_->findBoneIndex(name);
  return i < 0 ? nullptr : &bones_[i];
}

Slot* Skeleton::findSlot(std::string_view name) {
  int i = data_->findSlotIndex(name);
  return i < 0 ? nullptr : &slots_[i];
}

void Skeleton::setSkin(const Skin& skin) { setSkin(std::make_shared<const Skin>(skin)); }

void Skeleton::setSkin(std::shared_ptr<const Skin> skin) {
  skin_ = skin ? std::move(skin) : data_->defaultSkin();
  for (Slot& slot : slots_) {
    // An empty slot has no name to look up and stays empty. A name that neither skin has leaves
    // its slot null, so a later skin change cannot bring it back.
    if (!slot.attachment) continue;
    std::string name = slot.attachment->name;
    slot.attachment = getAttachment(slot.data->index, name);
  }
}

bool Skeleton::setSkin(std::string_view name) {
  if (name.empty()) {
    setSkin(std::shared_ptr<const Skin>());
    return true;
  }
  auto skin = data_->findSkin(name);
  if (!skin) {
    Log::Warn("skeleton {}: no skin \"{}\"; the skin stays {}", data_->name(), name, skin_->name());
    return false;
  }
  setSkin(std::move(skin));
  return true;
}

std::shared_ptr<const Attachment> Skeleton::getAttachment(int slotIndex, std::string_view name) const {
  if (name.empty()) return nullptr;
  if (auto* a = skin_->findAttachmentPtr(slotIndex, name)) return *a;
  // When the default skin is the one shown, it has just been searched.
  if (skin_ != data_->defaultSkin())
    if (auto* a = data_->defaultSkin()->findAttachmentPtr(slotIndex, name)) return *a;
  return nullptr;
}

bool Skeleton::setAttachment(std::string_view slotName, std::string_view attachmentName) {
  Slot* slot = findSlot(slotName);
  if (!slot) return false;
  if (attachmentName.empty()) {
    slot->attachment = nullptr;
    return true;
  }
  auto a = getAttachment(slot->data->index, attachmentName);
  if (!a) return false;
  slot->attachment = std::move(a);
  return true;
}

void Skeleton::setToSetupPose() {
  setBonesToSetupPose();
  setSlotsToSetupPose();
}

void Skeleton::setBonesToSetupPose() {
  for (Bone& b : bones_) {
    b.x = b.data->x;
    b.y = b.data->y;
    b.rotation = b.data->rotation;
    b.scaleX = b.data->scaleX;
    b.scaleY = b.data->scaleY;
  }
}

void Skeleton::setSlotsToSetupPose() {
  drawOrder_.resize(slots_.size());
  for (size_t i = 0; i < slots_.size(); ++i) {
    Slot& s = slots_[i];
    drawOrder_[i] = static_cast<int>(i);
    s.color = s.data->color;
    s.attachment = getAttachment(static_cast<int>(i), s.data->attachmentName);
    s.deform.clear();
  }
}

void Skeleton::updateWorldTransform() {
  Affine2 root = Affine2::Trs({x, y}, 0, {scaleX, scaleY});
  // One pass is enough because a parent precedes its children: bones_[parent].world already holds
  // this call's value when the child multiplies it.
  for (Bone& b : bones_) {
    Affine2 local = Affine2::Trs({b.x, b.y}, b.rotation, {b.scaleX, b.scaleY});
    b.world = (b.data->parent < 0 ? root : bones_[b.data->parent].world) * local;
  }
}

}  // namespace Engine
