/*
 * Maps track names to audio resources and plays one at a time through a looping source on its own
 * object, which Awake finds or adds.
 */
#include "engine/flowchart/StoryMusic.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/resources/Resources.h"

namespace Engine {

void StoryMusic::Awake() {
  source_ = GetComponent<AudioSource>();
  if (!source_) source_ = &gameObject().AddComponent<AudioSource>();
  source_->loop = true;
}

bool StoryMusic::Play(const std::string& name) {
  auto it = tracks.find(name);
  if (it == tracks.end()) {
    Log::Error("story music: no track '{}'", name);
    return false;
  }
  if (playing_ == name) return true;
  playing_ = name;
  // The name is recorded first, so playing() answers even without a source.
  if (!source_) return true;
  auto clip = runtime().resources().LoadAudioClip(it->second);
  source_->Stop();
  source_->clip = clip;
  // The volume is read here only, so a later change is heard from the next track on.
  source_->volume = volume;
  if (clip) source_->Play();
  return true;
}

void StoryMusic::Stop() {
  // Clearing the name lets the same track be started again.
  playing_.clear();
  if (source_) source_->Stop();
}

}  // namespace Engine
