#pragma once

// Implemented by the chat hub: the scene fader calls it when the chat scene is left and when
// the application quits there, so the chat cooldowns and the logout time are stored.
class CooldownDataSaver {
 public:
  virtual ~CooldownDataSaver() = default;
  virtual void SaveCooldownData() = 0;
};
