#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/skeleton/Animation.h"
#include "engine/skeleton/Attachment.h"
#include "engine/skeleton/Skin.h"

namespace Engine {

/// A bone's setup pose. Rig units are art pixels, y up, degrees counter-clockwise.
struct BoneData {
  std::string name;
  int index = 0;
  /// -1 for the root; a parent always comes before its children.
  int parent = -1;
  float length = 0;
  float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
};

/// A slot: where one attachment of a bone is drawn, in setup draw order.
struct SlotData {
  std::string name;
  int index = 0;
  int bone = 0;
  /// Setup attachment's name; empty: nothing.
  std::string attachmentName;
  Color color = Color::White();
};

/// A named event with its default payload.
struct EventData {
  std::string name;
  int intValue = 0;
  float floatValue = 0;
  std::string stringValue;
};

/// One figure's rig, loaded and validated once (see SkeletonLoader.h). Immutable after loading
/// except for one deliberate edit: an animation's timelines can be replaced as a whole
/// (`findAnimation(name)->setTimelines(...)`), which shared data needs for one-time repairs.
class SkeletonData {
 public:
  const std::string& name() const { return name_; }
  float height() const { return height_; }
  /// The folder (resource path) the images were read from.
  const std::string& imagesPath() const { return imagesPath_; }

  const std::vector<BoneData>& bones() const { return bones_; }
  const std::vector<SlotData>& slots() const { return slots_; }
  const std::vector<EventData>& events() const { return events_; }
  /// Every skin in file order; the first is "default" when the file has one.
  const std::vector<std::shared_ptr<const Skin>>& skins() const { return skins_; }
  const std::vector<std::shared_ptr<Animation>>& animations() const { return animations_; }

  const BoneData* findBone(std::string_view name) const;
  const SlotData* findSlot(std::string_view name) const;
  int findBoneIndex(std::string_view name) const;
  int findSlotIndex(std::string_view name) const;
  const EventData* findEvent(std::string_view name) const;
  /// Null when there is none (no log: callers decide whether a missing name is an error).
  std::shared_ptr<const Skin> findSkin(std::string_view name) const;
  /// The skin named "default" (an empty one when the file has none).
  const std::shared_ptr<const Skin>& defaultSkin() const { return defaultSkin_; }
  /// Non-const on purpose: the timelines are the one part of the data that may be replaced.
  Animation* findAnimation(std::string_view name) const;

 private:
  friend class SkeletonLoader;
  friend class SkeletonDataReader;
  std::string name_;
  float height_ = 0;
  std::string imagesPath_;
  std::vector<BoneData> bones_;
  std::vector<SlotData> slots_;
  std::vector<EventData> events_;
  std::vector<std::shared_ptr<const Skin>> skins_;
  std::shared_ptr<const Skin> defaultSkin_ = std::make_shared<Skin>("default");
  std::vector<std::shared_ptr<Animation>> animations_;
};

}  // namespace Engine
