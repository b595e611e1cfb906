#pragma once
#include <memory>
#include <string>
#include <vector>

namespace Engine {
class Image;
class Resources;
struct Sprite;
}  // namespace Engine

// One part of the hero in the older sprite chooser ("YouHair", "YouOutfit", ...): its sprites
// under "Textures/<ID>", the index shown and the image that shows it.
class Feature {
 public:
  std::string ID;
  int currIndex = 0;
  std::vector<std::shared_ptr<const Engine::Sprite>> choices;
  Engine::Image* renderer = nullptr;

  Feature(std::string id, Engine::Image* image) : ID(std::move(id)), renderer(image) {}
  // Loads the sprites, wraps the index around them and shows that one; nothing without sprites
  // or an image.
  void UpdateFeature(Engine::Resources& resources);
};
