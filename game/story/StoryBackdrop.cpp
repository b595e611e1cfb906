/*
 * Switches the story's background by raising the wanted entry above the rest and fading it in. The
 * other entries are gathered first and switched off at the end of the fade, or at once when there
 * is no duration.
 */
#include "game/story/StoryBackdrop.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/tween/Tweens.h"

void StoryBackdrop::Show(const std::string& name, float seconds) {
  Entry* target = nullptr;
  for (Entry& e : backgrounds)
    if (e.name == name && e.image) target = &e;
  if (!target) {
    Engine::Log::Error("story backdrop: no background named '{}'", name);
    return;
  }
  // NaN, infinity and negative times become 0 and show at once, while a finite 25 is cut to 10.
  if (!std::isfinite(seconds) || seconds < 0) seconds = 0;
  if (seconds > MaxSeconds) seconds = MaxSeconds;
  current_ = name;
  Engine::Object& object = target->image->gameObject();
  // Drawn above the others while it fades in; the others go once it covers them.
  object.SetAsLastSibling();
  object.SetActive(true);
  if (target->front) {
    target->front->gameObject().SetAsLastSibling();
    target->front->gameObject().SetActive(true);
  }
  // Held as Refs and tested again when hidden, because the callback may run seconds later.
  std::vector<Engine::Ref<Engine::Object>> others;
  for (Entry& e : backgrounds) {
    if (&e == target) continue;
    if (e.image) others.push_back(&e.image->gameObject());
    if (e.front) others.push_back(&e.front->gameObject());
  }
  auto hideOthers = [others] {
    for (const auto& o : others)
      if (o) o->SetActive(false);
  };
  auto setAlpha = [target](float a) {
    if (target->group) target->group->alpha = a;
    else target->image->SetAlpha(a);
    if (target->front) target->front->alpha = a;
  };
  if (seconds <= 0) {
    setAlpha(1);
    hideOthers();
    return;
  }
  setAlpha(0);
  if (target->front) Engine::Tweens::Fade(*target->front, 1, seconds);
  // The callback hangs on this one fade; the front group's fade has the same length and needs
  // none.
  if (target->group) Engine::Tweens::Fade(*target->group, 1, seconds).OnComplete(hideOthers);
  else Engine::Tweens::Fade(*target->image, 1, seconds).OnComplete(hideOthers);
}
