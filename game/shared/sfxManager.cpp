/*
 * Plays sound effects by list number or by name through one AudioSource that is kept across scene
 * loads. PlaySound resolves a number through Effect, and both the lookup by name and the sequence
 * routine end in it. MakeSfxManager fills the list in the order of SfxIds::All, so the numbers
 * callers use depend on that order.
 */
#include "game/shared/sfxManager.h"

#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SingleInstance.h"
#include "engine/resources/Resources.h"
#include "engine/routine/Routine.h"

sfxManager* sfxManager::instance = nullptr;

void sfxManager::Awake() {
  // A duplicate leaves here, before it adds a source or asks to persist.
  if (!Engine::ClaimSingleInstance(instance, *this)) return;
  if (!source) source = gameObject().GetComponent<Engine::AudioSource>();
  if (!source) source = &gameObject().AddComponent<Engine::AudioSource>();
  if (!gameObject().parent()) runtime().DontDestroyOnLoad(gameObject());
}

void sfxManager::OnDestroy() { Engine::ReleaseSingleInstance(instance, *this); }

const sfxManager::sfxSource* sfxManager::Effect(int target, const char* what) const {
  if (target < 0 || static_cast<size_t>(target) >= sfxSources.size()) {
    Engine::Log::Warn("sfxManager: {} effect {} is not in the list of {}; ignored", what, target, sfxSources.size());
    return nullptr;
  }
  return &sfxSources[static_cast<size_t>(target)];
}

void sfxManager::PlaySound(int target) {
  const sfxSource* effect = Effect(target, "PlaySound:");
  if (!effect || !effect->sfx || !source) return;
  source->PlayOneShot(effect->sfx);
}

void sfxManager::FindThenPlaySound(const std::string& nameID) {
  for (size_t i = 0; i < sfxSources.size(); ++i)
    if (sfxSources[i].id == nameID) {
      PlaySound(static_cast<int>(i));
      return;
    }
}

void sfxManager::PlayOnePackSound(std::vector<int> orderToPlay) { StartRoutine(Sequence(std::move(orderToPlay))); }

// The order is taken by value because the routine runs on after PlayOnePackSound has returned.
Engine::Routine sfxManager::Sequence(std::vector<int> orderToPlay) {
  for (int target : orderToPlay) {
    const sfxSource* effect = Effect(target, "sequence:");
    if (!effect) continue;
    // Read before the wait, as `effect` points into sfxSources. An effect with no clip has length
    // 0. Clips of 1.5 and 0.5 seconds start at 0 and 1.5.
    double length = effect->sfx ? effect->sfx->length : 0;
    PlaySound(target);
    co_await Engine::Wait(length);
  }
}

float sfxManager::GetAudioLength(const std::vector<int>& orderToPlay) const {
  double total = 0;
  for (int target : orderToPlay)
    if (const sfxSource* effect = Effect(target, "GetAudioLength:"); effect && effect->sfx) total += effect->sfx->length;
  Engine::Log::Info("total audio Length = {}", total);
  return static_cast<float>(total);
}

Engine::Prefab MakeSfxManager() {
  return [](Engine::Object& root) {
    sfxManager& sfx = root.AddComponent<sfxManager>();
    Engine::Resources& resources = root.runtime().resources();
    for (const char* id : SfxIds::All) {
      std::string path = std::string("Audio/Sfx/") + id;
      std::shared_ptr<const Engine::AudioClip> clip;
      if (resources.Exists(path + ".wav") || resources.Exists(path + ".ogg")) clip = resources.LoadAudioClip(path);
      // An id without a clip still gets its entry; leaving it out would shift the numbers of those
      // behind it.
      sfx.sfxSources.push_back({id, std::move(clip)});
    }
  };
}
