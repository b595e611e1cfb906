/*
 * Dresses a skeleton by merging named skins into one, and edits or tests the "/"-separated skin
 * names that describe a look. The name helpers work on text alone, so a switched name is checked
 * against the rig only when ComposeCharacterSkin looks it up.
 */
#include "game/room/SkinCompose.h"

#include "engine/core/Log.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/Skin.h"

std::shared_ptr<Engine::Skin> ComposeCharacterSkin(Engine::Skeleton& skeleton, const std::vector<std::string>& names,
                                                   std::string_view owner) {
  auto base = std::make_shared<Engine::Skin>("character-base");
  const Engine::SkeletonData& data = skeleton.data();
  for (const std::string& name : names) {
    if (name.empty()) continue;
    if (auto skin = data.findSkin(name)) {
      base->addSkin(*skin);
    } else {
      Engine::Log::Error("{}: the rig {} has no skin \"{}\"; that layer is left out", owner, data.name(), name);
    }
  }
  auto combined = std::make_shared<Engine::Skin>("character-combined");
  combined->addSkin(*base);
  // The skeleton gets the combined skin while the caller gets the base one, so the two are
  // separate objects.
  skeleton.setSkin(std::shared_ptr<const Engine::Skin>(combined));
  skeleton.setSlotsToSetupPose();
  return base;
}

std::string CheckandSwitchString(std::string_view name) {
  std::string out;
  size_t start = 0;
  while (true) {
    size_t end = name.find('/', start);
    std::string_view part = name.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    // The whole component is replaced, not just the word: "Body/Side_A/Red" becomes
    // "Body/Front/Red". Empty components and a trailing "/" survive.
    out += part.find("Side") != std::string_view::npos ? std::string_view("Front") : part;
    if (end == std::string_view::npos) break;
    out += '/';
    start = end + 1;
  }
  return out;
}

void SwitchModelToFront(Model& m) {
  // Eyelids, eyes, hair and accessories are not in this list and keep their names.
  for (std::string* s : {&m.defaultBody.baseSkin, &m.outfit.clothesSkin, &m.outfit.pantsSkin, &m.outfit.shocksSkin,
                         &m.outfit.shoesSkin, &m.outfit.JacketSkin})
    *s = CheckandSwitchString(*s);
}

bool NameComponentIs(std::string_view name, size_t index, std::string_view word) {
  size_t start = 0;
  for (size_t i = 0; i < index; ++i) {
    // Each round skips one component, so index 0 is the first. For "Idle/Front/A" and index 1,
    // start becomes 5 and "Front" is compared; a name with too few components gives false.
    start = name.find('/', start);
    if (start == std::string_view::npos) return false;
    ++start;
  }
  size_t end = name.find('/', start);
  return name.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start) == word;
}
