/*
 * Finds rig parts by name with linear scans that return the first match, or -1 or null when there
 * is none. Pointers to bones, slots, events and animations are borrowed from the data, while
 * findSkin shares ownership.
 */
#include "engine/skeleton/SkeletonData.h"

namespace Engine {

const BoneData* SkeletonData::findBone(std::string_view name) const {
  int i = findBoneIndex(name);
  return i < 0 ? nullptr : &bones_[i];
}

const SlotData* SkeletonData::findSlot(std::string_view name) const {
  int i = findSlotIndex(name);
  return i < 0 ? nullptr : &slots_[i];
}

// Returns the stored index, which findBone uses as a position in bones_, so the two must agree.
int SkeletonData::findBoneIndex(std::string_view name) const {
  for (const BoneData& b : bones_)
    if (b.name == name) return b.index;
  return -1;
}

int SkeletonData::findSlotIndex(std::string_view name) const {
  for (const SlotData& s : slots_)
    if (s.name == name) return s.index;
  return -1;
}

const EventData* SkeletonData::findEvent(std::string_view name) const {
  for (const EventData& e : events_)
    if (e.name == name) return &e;
  return nullptr;
}

std::shared_ptr<const Skin> SkeletonData::findSkin(std::string_view name) const {
  for (const auto& s : skins_)
    if (s->name() == name) return s;
  return nullptr;
}

Animation* SkeletonData::findAnimation(std::string_view name) const {
  for (const auto& a : animations_)
    if (a->name() == name) return a.get();
  return nullptr;
}

}  // namespace Engine
