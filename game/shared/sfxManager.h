#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/resources/AudioClip.h"

// The persistent sound-effect player: effects by number (their place in sfxSources) or by
// name, and back-to-back sequences of them. The first instance wins and survives scene loads;
// a later scene's copy destroys its own object, so the first one's clips stay. Other services
// that must live for the whole run sit on its object.
class sfxManager : public Engine::Component {
 public:
  struct sfxSource {
    std::string id;
    std::shared_ptr<const Engine::AudioClip> sfx;
  };

  static sfxManager* instance;

  std::vector<sfxSource> sfxSources;
  // The player on the same object; added when the builder set none.
  Engine::AudioSource* source = nullptr;

  // Plays effect `target` once beside whatever plays; a number outside the list is logged.
  void PlaySound(int target);
  // The first effect named `nameID`; nothing when none is.
  void FindThenPlaySound(const std::string& nameID);
  // Plays the effects one after another, each after the previous one's length.
  void PlayOnePackSound(std::vector<int> orderToPlay);
  // Seconds the sequence takes (each occurrence counted); logs "total audio Length = ".
  float GetAudioLength(const std::vector<int>& orderToPlay) const;

  void Awake() override;
  void OnDestroy() override;

 private:
  const sfxSource* Effect(int target, const char* what) const;
  Engine::Routine Sequence(std::vector<int> orderToPlay);
};

// The sound-effect object of the game: sfxManager with one effect per clip under
// "Audio/Sfx/<id>" (ids in SfxIds), clips the content lacks left empty.
namespace SfxIds {
// The order is the effect numbering: the gift wheel plays 0, 1 and 2 while it spins.
inline constexpr const char* All[] = {"WheelSpin1", "WheelSpin2", "WheelSpin3", "GetGift", "CoinShower", "KeyReward"};
inline constexpr const char* GetGift = "GetGift";
inline constexpr const char* CoinShower = "CoinShower";
inline constexpr const char* KeyReward = "KeyReward";
}  // namespace SfxIds
Engine::Prefab MakeSfxManager();
