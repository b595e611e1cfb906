/*
 * Switches the story's background by raising the named image above its siblings, then showing it
 * at once or fading it in, and hiding the rest once it is opaque.
 */
#include "game/story/StoryBackdrop.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/tween/Tweens.h"

void StoryBackdrop::Show(const std::string& name, float seconds) {
  Entry* target = nullptr;
  // The search runs to the end, so the last usable entry with the name wins; entries without an
  // image are passed over.
  for (Entry& e : backgrounds)
    if (e.name == name && e.image) target = &e;
  if (!target) {
    Engine::Log::Error("story backdrop: no background named '{}'", name);
    return;
  }
  // NaN would pass both range comparisons, so it is caught here and, like infinity, becomes an
  // immediate switch.
  if (!std::isfinite(seconds) || seconds < 0) seconds = 0;
  if (seconds > MaxSeconds) seconds = MaxSeconds;
  current_ = name;
  Engine::Object& object = target->image->gameObject();
  // Drawn above the others while it fades in; the others go once it covers them.
  object.SetAsLastSibling();
  object.SetActive(true);
  std::vector<Engine::Ref<Engine::Image>> others;
  for (Entry& e : backgrounds)
    if (e.image && &e != target) others.push_back(e.image);
  auto hideOthers = [others] {
    for (const auto& o : others)
      if (o) o->gameObject().SetActive(false);
  };
  if (seconds <= 0) {
    target->image->SetAlpha(1);
    hideOthers();
    return;
  }
  target->image->SetAlpha(0);
  Engine::Tweens::Fade(*target->image, 1, seconds).OnComplete(hideOthers);
}
