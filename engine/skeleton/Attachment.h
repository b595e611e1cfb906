#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/resources/Sprite.h"

namespace Engine {

enum class AttachmentType { Region, Mesh };

/// What a slot draws: a textured rectangle (region) or textured triangles (mesh), both in the
/// slot bone's space. Shared between skins by pointer, so a composed skin keeps the identity
/// that deform timelines match on.
struct Attachment {
  AttachmentType type = AttachmentType::Region;
  std::string name;
  /// The image path as written in the rig (relative to the rig's images folder).
  std::string imagePath;
  /// Null when the rig was loaded without images (tools) or the image failed to load.
  std::shared_ptr<const Sprite> image;
  Color color = Color::White();
  float width = 0, height = 0;

  // Region: placement in bone space.
  float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
  /// Region corners in bone space (computed on load): top-left, top-right, bottom-right,
  /// bottom-left as x,y pairs, with uvs (0,0), (1,0), (1,1), (0,1).
  std::array<float, 8> corners{};

  // Mesh.
  /// x,y pairs in bone space.
  std::vector<float> vertices;
  /// One u,v pair per vertex, 0..1, v down the image.
  std::vector<float> uvs;
  std::vector<uint16_t> triangles;
  /// A weighted mesh bends with several bones (an arm over its elbow): the bones' indices and,
  /// per vertex, one weight per bone (each row sums to 1). Empty: the mesh follows its slot's bone.
  std::vector<int> bones;
  std::vector<float> weights;
  /// Per vertex and bone (vertex-major), the vertex in that bone's setup space as x,y pairs:
  /// posed, a vertex is the weighted sum of its bones' world transforms applied to these.
  std::vector<float> bound;

  bool weighted() const { return !bones.empty(); }

  size_t vertexCount() const { return type == AttachmentType::Region ? 4 : vertices.size() / 2; }
};

}  // namespace Engine
