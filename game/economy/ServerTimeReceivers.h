#pragma once

// Scene components that the energy manager calls once the server time is known and the energy
// system is set up. It finds the first component implementing one of these in the active scene.

// The chat hub ("SwoonixMainmenu"): apply the time the player was away to the chat cooldowns
// (reading EnergyManager::GetTimeElapsed()), then clear every "return notification shown" flag.
// The manager calls GetTimeElapsedData() and then SetNotifSended(), in that order.
class TimeAwayReceiver {
 public:
  virtual ~TimeAwayReceiver() = default;
  virtual void GetTimeElapsedData() = 0;
  virtual void SetNotifSended() = 0;
};

// The tap minigame ("Flirt"): its set-up measures the flirt cooldown against the server time.
class ServerTimeSetupReceiver {
 public:
  virtual ~ServerTimeSetupReceiver() = default;
  virtual void Setup() = 0;
};
