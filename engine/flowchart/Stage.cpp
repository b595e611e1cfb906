/*
 * Keeps one portrait object per character under the portrait root and shows, dresses, dims, moves
 * and hides it. Show finds the character, lets Ensure create its slot on first use, has Dress
 * build the look, then places it and fades it in. The slot outlives a Hide, so the portrait,
 * dimming and place are there for the next Show. Fades run on the portrait's canvas group and
 * moves on its rect, so either can be cut short without touching the other.
 */
#include "engine/flowchart/Stage.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"

namespace Engine {

const StoryCharacter* Stage::FindCharacter(const std::string& name) const {
  for (const StoryCharacter& c : characters)
    if (c.name == name) return &c;
  return nullptr;
}

Stage::OnStage* Stage::Ensure(const StoryCharacter& character) {
  // The first request inserts an empty slot, and its object starts transparent and inactive so
  // that Show can fade it in. The result is null when there is neither an object nor a root to
  // create one under. Pointers into a std::map stay valid while other characters are added.
  OnStage& slot = onStage_[character.name];
  if (!slot.object && portraitRoot) {
    Object& o = portraitRoot->CreateChild(character.name);
    o.rect().sizeDelta = portraitSize;
    o.AddComponent<CanvasGroup>().alpha = 0;
    o.SetActive(false);
    slot.object = &o;
    slot.portrait.clear();
    slot.shown = false;
  }
  return slot.object ? &slot : nullptr;
}

void Stage::Dress(OnStage& slot, const StoryCharacter& character, const std::string& portrait) {
  if (portrait == slot.portrait) return;
  Object& root = *slot.object;
  if (Object* old = root.Find("Look")) runtime().DestroyImmediate(*old);
  Object& look = root.CreateChild("Look");
  look.rect().anchorMin = {0, 0};
  look.rect().anchorMax = {1, 1};
  look.rect().sizeDelta = {0, 0};
  auto it = character.portraits.find(portrait);
  // A portrait name the character lacks is treated like a null sprite: both fall through to the
  // drawing callback.
  std::shared_ptr<const Sprite> sprite = it == character.portraits.end() ? nullptr : it->second;
  if (sprite) {
    Image& image = look.AddComponent<Image>();
    image.sprite = sprite;
    image.preserveAspect = true;
    image.raycastTarget = false;
  } else if (drawPortrait) {
    drawPortrait(look, character, portrait);
  }
  slot.portrait = portrait;
  // The graphics just built do not carry the tint of the old look, so a dimmed character has to be
  // tinted again.
  if (slot.dimmed) Tint(root, dimColor);
}

bool Stage::Show(const std::string& name, const std::string& portrait, const std::string& position) {
  const StoryCharacter* character = FindCharacter(name);
  if (!character) {
    Log::Error("stage: no character '{}'", name);
    return false;
  }
  // Checked before anything changes; it also keeps the positions[position] lookup below from
  // inserting an unknown name.
  if (!position.empty() && !positions.count(position)) {
    Log::Error("stage: no position '{}' for {}", position, name);
    return false;
  }
  OnStage* slot = Ensure(*character);
  if (!slot) return false;
  // The portrait asked for wins, then the one worn now, then the default: after "sad", an empty
  // name keeps "sad".
  std::string look = !portrait.empty() ? portrait : !slot->portrait.empty() ? slot->portrait : character->defaultPortrait;
  Dress(*slot, *character, look);
  Object& o = *slot->object;
  if (!position.empty()) {
    // A move still running would go on overwriting the position set here.
    runtime().tweens().KillAll(o.rect());
    o.rect().anchoredPosition = positions[position];
    slot->placed = true;
  } else if (!slot->placed && !positions.empty()) {
    // Without a "center" the first name in key order is used: with "left" and "right" that is
    // "left".
    auto centre = positions.find("center");
    o.rect().anchoredPosition = (centre != positions.end() ? centre : positions.begin())->second;
    slot->placed = true;
  }
  o.SetAsLastSibling();
  if (!slot->shown) {
    slot->shown = true;
    o.SetActive(true);
    auto* group = o.GetComponent<CanvasGroup>();
    // A fade-out left from Hide must stop first, or its completion would deactivate the portrait
    // just shown. The group is there because Ensure adds it.
    runtime().tweens().KillAll(*group);
    Tweens::Fade(*group, 1, fadeDuration);
  }
  return true;
}

bool Stage::Hide(const std::string& name) {
  auto it = onStage_.find(name);
  // Hiding a known character who is not shown succeeds and does nothing; only an unknown name
  // returns false.
  if (it == onStage_.end() || !it->second.object || !it->second.shown) {
    if (!FindCharacter(name)) Log::Error("stage: no character '{}'", name);
    return FindCharacter(name) != nullptr;
  }
  OnStage& slot = it->second;
  slot.shown = false;
  // The callback holds a Ref and tests it, since the object may be gone before the fade ends.
  Ref<Object> object = slot.object;
  auto* group = slot.object->GetComponent<CanvasGroup>();
  runtime().tweens().KillAll(*group);
  Tweens::Fade(*group, 0, fadeDuration).OnComplete([object] {
    if (object) object->SetActive(false);
  });
  return true;
}

void Stage::Tint(Object& root, Color color) {
  root.Visit([&](Object& o) {
    for (auto& c : o.components())
      if (auto* g = dynamic_cast<Graphic*>(c.get())) g->SetTint(color);
    return true;
  });
}

bool Stage::Dim(const std::string& name, bool dim) {
  const StoryCharacter* character = FindCharacter(name);
  if (!character) {
    Log::Error("stage: no character '{}'", name);
    return false;
  }
  OnStage* slot = Ensure(*character);
  if (!slot) return false;
  // The flag is kept even for a character not yet shown, so Dress applies the dimming when the
  // look is built.
  slot->dimmed = dim;
  Tint(*slot->object, dim ? dimColor : Color::White());
  return true;
}

void Stage::SetSpeaker(const std::string& name) {
  if (!dimNonSpeakers) return;
  auto speaker = onStage_.find(name);
  // A speaker who is hidden or has no portrait counts as nobody on stage, which lights everyone.
  bool onStageSpeaker = speaker != onStage_.end() && speaker->second.shown && speaker->second.object;
  for (auto& [other, slot] : onStage_) {
    if (!slot.object || !slot.shown) continue;
    bool dim = onStageSpeaker && other != name;
    if (slot.dimmed != dim) {
      slot.dimmed = dim;
      Tint(*slot.object, dim ? dimColor : Color::White());
    }
  }
  if (onStageSpeaker) speaker->second.object->SetAsLastSibling();
}

bool Stage::Move(const std::string& name, const std::string& position, float seconds, std::function<void()> done) {
  auto pos = positions.find(position);
  if (!FindCharacter(name) || pos == positions.end()) {
    Log::Error("stage: cannot move '{}' to '{}'", name, position);
    // The callback runs on failure too, so whoever waits for the move is not left hanging.
    if (done) done();
    return false;
  }
  auto it = onStage_.find(name);
  if (it == onStage_.end() || !it->second.object) {
    if (done) done();
    return true;
  }
  RectTransform& rect = it->second.object->rect();
  runtime().tweens().KillAll(rect);
  // With the default moveDuration, -1 gives 0.5 seconds, while 0 places the portrait at once and
  // creates no tween.
  float d = seconds < 0 ? moveDuration : seconds;
  if (d <= 0) {
    rect.anchoredPosition = pos->second;
    it->second.placed = true;
    if (done) done();
    return true;
  }
  // Set before the tween arrives, so a Show without a position during the move does not jump to
  // the default place.
  it->second.placed = true;
  // OnKill also fires when the move is cut short, so a waiting flowchart always goes on.
  Tweens::Move(rect, pos->second, d).SetEase(EaseType::InOutQuad).OnKill(std::move(done));
  return true;
}

void Stage::SetVisible(bool visible) {
  if (!portraitRoot) return;
  // A stage with a canvas group fades, so that figures standing in for portraits can follow it.
  if (auto* group = portraitRoot->GetComponent<CanvasGroup>()) {
    // Needed for fading in from an inactive root; after a fade-out the root stays active with its
    // alpha at 0.
    portraitRoot->SetActive(true);
    runtime().tweens().KillAll(*group);
    Tweens::Fade(*group, visible ? 1.f : 0.f, fadeDuration);
    return;
  }
  portraitRoot->SetActive(visible);
}

Object* Stage::PortraitOf(const std::string& name) const {
  // A character hidden after being shown still has an object here; IsShown tells the two apart.
  auto it = onStage_.find(name);
  return it == onStage_.end() ? nullptr : it->second.object.Get();
}

bool Stage::IsShown(const std::string& name) const {
  auto it = onStage_.find(name);
  return it != onStage_.end() && it->second.shown;
}

bool Stage::IsDimmed(const std::string& name) const {
  auto it = onStage_.find(name);
  return it != onStage_.end() && it->second.dimmed;
}

}  // namespace Engine
