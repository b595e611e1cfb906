#pragma once
#include <string>

// The countdown of a character's cooldown as the chat panel shows it: "mm:ss" below an hour,
// "hh:mm:ss" from an hour on, the hours counting whole days too ("26:00:00" for 93,600 s).
// Seconds are rounded to the nearest whole one; a negative time shows "00:00".
struct ChatCooldownText {
  static std::string Format(float seconds);
};
