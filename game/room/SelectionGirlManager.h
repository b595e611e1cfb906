#pragma once
#include <string>

#include "game/room/CharacterManager.h"

namespace Engine {
class Label;
}  // namespace Engine

class DateManager;
class EnergyManager;
class MissionSelectionManager;
class Unlocker;

// The room's roster of girls: starts at the girl the chat app or the deck asked for, shows who is
// locked and what opens her, and leads from the shown girl to her talk, her chat and her dates.
class SelectionGirlManager : public CharacterManager {
 public:
  static constexpr const char* GirlsCharacterSelectedKey = "GirlsCharacter_Selected";
  static constexpr const char* TalkingScene = "TalkingScene";
  // The coins a talk was paid with, until the talking scene has started it.
  static constexpr const char* TalkPaidCoinsKey = "Talk_PaidCoins";
  static constexpr const char* ChatScene = "SwoonixMainmenu";
  static constexpr const char* GoToChattingKey = "GoTo_ChattingSystem";
  static constexpr const char* GoToChattingCharacterKey = "GoTo_ChattingSystem_Character";

  // The girl buttons of the selection view.
  Engine::Prefab characterButtonTemplate;
  Engine::Object* characterButtonContainer = nullptr;
  // Optional until the date and mission scenes exist.
  DateManager* dateManager = nullptr;
  MissionSelectionManager* missionSelectionManager = nullptr;
  EnergyManager* energyManager = nullptr;
  // Buttons that a locked girl cannot use, and the label that says what opens her.
  std::vector<Engine::Object*> girlOnlyButtons;
  Engine::Object* lockPanel = nullptr;
  Engine::Label* lockText = nullptr;

  void Start() override;
  void Setup() override;

  void LoadTalkingScene(int cost);
  void LoadDateScene(const std::string& scene);
  void GotoChatting();
  void ShowMissionPanel(bool set);
  void SetDateComponent();
  void SpawnCharactersButton();

  // Whether the girl at `index` is open.
  bool IsUnlocked(int index) const;
  Unlocker* UnlockerOf(int index) const;
  // "Finish 1 flirt and N story P to unlock" for the girl at `index` (P the girl before her).
  std::string RequirementText(int index) const;
  // The shown girl's lock and the buttons she may use.
  void RefreshShownGirl();

 private:
  // True when the scene is being left: a second press changes nothing and charges nothing.
  bool Leaving() const;
  bool leaving_ = false;
};
