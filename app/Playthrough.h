#pragma once
#include <string>
#include <vector>

/// `swoonix script play`: a bot plays every chat of a content pack through in the real chat app,
/// headless on the virtual clock, the way a player would: it likes every card, reads every
/// message, takes the answers in turn, buys what is for sale, skips the cooldowns, replays an
/// episode that failed with other answers, and then plays everything again in the other
/// language. It prints what each chat reached and exits 1 when one gets stuck (with what the
/// screen showed), so writers learn that a chat cannot be finished before players do.
int RunPlaythroughCommand(const std::vector<std::string>& args);
