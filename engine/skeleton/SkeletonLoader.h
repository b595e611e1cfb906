#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/skeleton/SkeletonData.h"

namespace Engine {

class Resources;

/// One finding about a rig file, at a 1-based line and column.
struct RigDiagnostic {
  enum class Severity { Error, Warning };
  Severity severity = Severity::Error;
  std::string file;
  int line = 1, column = 1;
  std::string message;
  /// "file:line:column: message".
  std::string ToString() const;
};

/// The limits a rig must stay within (docs/rig-format.md).
struct RigLimits {
  static constexpr size_t FileBytes = 8u << 20;
  static constexpr size_t Bones = 256, Slots = 256;
  static constexpr size_t Skins = 2048, AttachmentsPerSkin = 1024;
  static constexpr size_t Animations = 1024, TimelinesPerAnimation = 1024, KeysPerTimeline = 4096;
  static constexpr size_t MeshVertices = 2048, TriangleIndices = 6144;
  /// Bones that may bend one weighted mesh.
  static constexpr size_t MeshBones = 4;
  static constexpr size_t EventNames = 256, EventKeysPerAnimation = 4096;
  static constexpr double MaxTime = 3600, MaxMagnitude = 100000;
  static constexpr size_t NameBytes = 200;
};

/// Reads rig files (format "swoonix-rig", version 1) and validates them completely: a file
/// with any error is refused as a whole, every error logged as file:line:column.
class SkeletonLoader {
 public:
  /// Loads `path` (a resource path) through `resources`; images are read through the same
  /// confined loader from the rig's `images` folder. Null when the rig is refused.
  static std::shared_ptr<SkeletonData> Load(Resources& resources, std::string_view path);

  /// Reads rig text. `fileName` names it in diagnostics. With `resources`, images are loaded
  /// (a missing one is an error); without, image paths are only checked for form. Every error
  /// is logged unless `diagnostics` is given, which then receives them instead (with the
  /// warnings about unused parts when `warnUnused`).
  static std::shared_ptr<SkeletonData> Parse(std::string_view text, std::string_view fileName,
                                             Resources* resources = nullptr,
                                             std::vector<RigDiagnostic>* diagnostics = nullptr,
                                             bool warnUnused = false);
};

}  // namespace Engine
