/*
 * Reloads a part's sprites and brings its index into range before showing one; FeatureManager
 * calls it after each change of index.
 */
#include "game/story/Feature.h"

#include "engine/core/Limits.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Image.h"

void Feature::UpdateFeature(Engine::Resources& resources) {
  const std::string folder = "Textures/" + ID;
  choices.clear();
  for (const std::string& file : resources.List(folder, ".png")) {
    if (choices.size() >= Engine::Limits::MaxSelectionChoices) break;
    if (auto sprite = resources.LoadSprite(folder + "/" + file)) choices.push_back(std::move(sprite));
  }
  if (choices.empty() || !renderer) return;
  const int n = static_cast<int>(choices.size());
  // With 4 sprites, -1 becomes 3 and 4 becomes 0.
  if (currIndex < 0) currIndex = n - 1;
  if (currIndex >= n) currIndex = 0;
  renderer->sprite = choices[static_cast<size_t>(currIndex)];
}
