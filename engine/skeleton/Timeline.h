#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/skeleton/Attachment.h"

namespace Engine {

/// How a key moves on to the next key.
struct Curve {
  enum class Type : uint8_t { Linear, Stepped, Bezier };
  Type type = Type::Linear;
  /// Bezier control points; the end points are (0,0) and (1,1), 0 <= cx <= 1.
  float cx1 = 0, cy1 = 0, cx2 = 1, cy2 = 1;
  /// The eased fraction (0..1 in, usually 0..1 out) at fraction `t` of the way to the next key.
  float Apply(float t) const;
};

/// An event key (the payload defaults come from its EventData and may be overridden).
struct EventKey {
  float time = 0;
  int64_t timeMicros = 0;
  int eventIndex = 0;
  int intValue = 0;
  float floatValue = 0;
  std::string stringValue;
};

enum class TimelineKind : uint8_t { Rotate, Translate, Scale, Attachment, Color, Deform, Event };

/// One keyed property of an animation. Keys are in ascending time; `curves[i]` leads from key
/// i to key i + 1. Values per key: Rotate 1 (degrees added to the setup rotation), Translate 2
/// (added to the setup position), Scale 2 (multiplying the setup scale), Color 4 (r, g, b, a).
struct Timeline {
  TimelineKind kind = TimelineKind::Rotate;
  /// Rotate, Translate, Scale: the bone; -1 otherwise.
  int boneIndex = -1;
  /// Attachment, Color, Deform: the slot; -1 otherwise.
  int slotIndex = -1;
  std::vector<float> times;
  std::vector<Curve> curves;
  std::vector<float> values;
  /// Attachment: the name per key; nullopt hides the slot.
  std::vector<std::optional<std::string>> attachmentNames;
  /// Deform: the mesh it acts on (applied only while the slot shows this very attachment),
  /// the skin it was keyed in, and per key the offsets of every vertex float (x,y pairs).
  std::shared_ptr<const Attachment> attachment;
  std::string skinName;
  std::vector<std::vector<float>> deforms;
  /// Event: the keys (times also in `times`).
  std::vector<EventKey> events;

  size_t keyCount() const { return times.size(); }
};

}  // namespace Engine
