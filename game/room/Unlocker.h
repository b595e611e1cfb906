#pragma once
#include <string>

#include "engine/core/Component.h"

class SkinManager;

// A girl's progress counters, on her character object beside her SkinManager. Finishing her
// missions (after any counted flirt, date or mission) opens the next girl of the room's order.
class Unlocker : public Engine::Component {
 public:
  int dateRequirment = 0;
  int missionRequirment = 0;
  int flirtRequirment = 1;
  int dateComplete = 0;
  int flirtComplete = 0;
  int missionComplete = 0;
  SkinManager* skinManager = nullptr;

  void Awake() override;

  void SetFlirtRecent();
  void SetDateRecent();
  void SetMissionRecent();
  bool CheckRequirment() const { return missionComplete >= missionRequirment; }
  void loadData();
  // Her mission records minus one (the last is her story after the missions), at least 0.
  int MissionLength() const;
  void UnlockNextCharacter();
  // Missions still to finish before the next girl opens.
  int MissionsLeft() const { return missionRequirment > missionComplete ? missionRequirment - missionComplete : 0; }

  // Opens `nameID` in the room and her card in the chat app's deck.
  static void Open(Engine::Runtime& runtime, const std::string& nameID);

 private:
  void Counted(int& counter);
  std::string nameID() const;
};
