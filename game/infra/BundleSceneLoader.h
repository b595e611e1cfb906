#pragma once
#include <string>

// Implemented by the asset-bundle manager: a scene fader that finds one in its scene hands
// the scene change to it instead of loading the scene itself.
class BundleSceneLoader {
 public:
  virtual ~BundleSceneLoader() = default;
  virtual void GoToScene(const std::string& sceneName) = 0;
};
