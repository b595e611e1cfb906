/*
 * Rounds before splitting into units, so 3599.6 s becomes 3600 and shows "01:00:00", not "60:00".
 */
#include "game/chat/ChatCooldownText.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

std::string ChatCooldownText::Format(float seconds) {
  long long total = std::max(0LL, std::llround(seconds));
  if (total < 3600) return fmt::format("{:02}:{:02}", total / 60, total % 60);
  return fmt::format("{:02}:{:02}:{:02}", total / 3600, total / 60 % 60, total % 60);
}
