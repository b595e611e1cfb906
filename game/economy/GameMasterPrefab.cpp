/*
 * Builds the object that hosts the dialogs, the music and the sounds. MakeGameMaster returns a
 * function, so nothing is created or loaded until that function is run on a root object, whose
 * runtime supplies the resources. The root gets the canvas and the dialog controller first, then
 * two children receive their clip maps. Audio is optional throughout: a clip that is not found
 * leaves its map without an entry.
 */
#include "game/economy/GameMasterPrefab.h"

#include <utility>

#include "engine/core/Runtime.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Canvas.h"
#include "game/economy/DialogController.h"
#include "game/economy/DialogTemplates.h"
#include "game/shared/GameMaster.h"
#include "game/shared/Music.h"
#include "game/shared/Sound.h"

namespace {
// Probes for the .ogg file first and then the .wav, but loads by the path without extension. Null
// means neither exists, which callers test before storing.
std::shared_ptr<const Engine::AudioClip> OptionalClip(Engine::Resources& resources, const std::string& path) {
  for (const char* extension : {".ogg", ".wav"})
    if (resources.Exists(path + extension)) return resources.LoadAudioClip(path);
  return nullptr;
}
}  // namespace

Engine::Prefab MakeGameMaster() {
  return [](Engine::Object& root) {
    Engine::Resources& resources = root.runtime().resources();
    root.AddComponent<Engine::Canvas>().sortOrder = DialogSortOrder;
    root.AddComponent<GameMaster>();
    DialogController& dialogs = root.AddComponent<DialogController>();
    // Dialogs are parented to this root, so they are drawn on its canvas at DialogSortOrder.
    dialogs.dialogParent = &root;
    RegisterDefaultDialogs(dialogs);

    Music& music = root.CreateChild("Music").AddComponent<Music>();
    // The names are file names under Audio/Music/, so Room is looked up as "Audio/Music/Room.ogg",
    // then "Audio/Music/Room.wav". A new track needs a row here to be found.
    const std::pair<Music::Type, const char*> tracks[] = {{Music::Type::MainMenu, "MainMenu"},
                                                          {Music::Type::ChatApp, "ChatApp"},
                                                          {Music::Type::Room, "Room"},
                                                          {Music::Type::Story, "Story"},
                                                          {Music::Type::Minigame, "Minigame"}};
    for (auto& [type, name] : tracks)
      if (auto clip = OptionalClip(resources, std::string("Audio/Music/") + name)) music.clips[type] = clip;

    Sound& sound = root.CreateChild("Sound").AddComponent<Sound>();
    // Default is the one button sound filled in here.
    if (auto clip = OptionalClip(resources, "Audio/Sound/Click")) sound.buttonClips[Sound::Button::Default] = clip;
    const std::pair<Sound::Effect, const char*> effects[] = {{Sound::Effect::MessageIn, "MessageIn"},
                                                             {Sound::Effect::MessageSent, "MessageSent"},
                                                             {Sound::Effect::Match, "Match"},
                                                             {Sound::Effect::CoinSpent, "CoinSpent"},
                                                             {Sound::Effect::PictureUnlocked, "PictureUnlocked"},
                                                             {Sound::Effect::Toast, "Toast"}};
    for (auto& [effect, name] : effects)
      if (auto clip = OptionalClip(resources, std::string("Audio/Sound/") + name)) sound.effectClips[effect] = clip;
  };
}
