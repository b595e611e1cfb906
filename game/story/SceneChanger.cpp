/*
 * Lets the player into the episode once the worn look is paid for. One pass over the parts checks
 * ownership and stops at the first unpaid one with a message and the diamond shop. A second pass
 * stores the chosen indices, and then the next scene loads.
 */
#include "game/story/SceneChanger.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/prefs/Prefs.h"
#include "game/economy/DialogController.h"
#include "game/shared/Toast.h"
#include "game/story/FeatureManager.h"

namespace {

// Indexed by the part number used in SceneStory, so these texts must keep the order of
// FeatureManager::Parts.
constexpr const char* Unpaid[] = {"Harap membeli gaya rambut baru dengan diamond",
                                  "Harap membeli outfit baru dengan diamond",
                                  "Harap membeli aksesoris dengan diamond",
                                  "Harap membeli gaya rambut jersey baru dengan diamond",
                                  "Harap membeli outfit jersey baru dengan diamond",
                                  "Harap membeli aksesoris jersey dengan diamond"};

}  // namespace

void SceneChanger::SceneStory() {
  FeatureManager* features = FeatureManager::instance;
  if (!features || features->features.size() < FeatureManager::Parts.size()) {
    Engine::Log::Error("SceneChanger: no feature manager with its six parts; the episode does not start");
    return;
  }
  for (int p = 0; p < static_cast<int>(FeatureManager::Parts.size()); ++p) {
    if (features->Owned(p, features->features[static_cast<size_t>(p)].currIndex)) continue;
    if (Toast::instance) Toast::instance->ShowMessage(Unpaid[p], 2);
    if (DialogController::instance)
      DialogController::instance->ShowDialog(DialogType::ShopDiamond, DialogShow::REPLACE_CURRENT);
    return;
  }
  Engine::Prefs& prefs = runtime().prefs();
  // A separate loop, so that nothing is stored while a later part may still turn out unpaid.
  for (int p = 0; p < static_cast<int>(FeatureManager::Parts.size()); ++p)
    prefs.SetInt(FeatureManager::RoomKey(p), features->features[static_cast<size_t>(p)].currIndex);
  prefs.Save();
  // Limits a damaged value before it becomes a scene name: 0 and -5 both load "scene1", 5000 loads
  // "scene1001".
  const int world = std::clamp(prefs.GetInt(CurrentWorldKey, 0), 0, 1000);
  runtime().LoadScene("scene" + std::to_string(world + 1));
}
