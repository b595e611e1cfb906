#pragma once
#include <string>
#include <vector>

/// `swoonix story play [--episode NAME] [--lang id|en]`: a bot plays every story episode of the
/// content through every branch, headless on the virtual clock, in each language: each reply of
/// her chats and each arm of every `if` at least once (a run replays the choices up to a branch
/// point and takes another one there), with a rich purse and with a new player's, after a game
/// over through the result screen's retry, and from every block an episode stores to resume at.
/// It prints a coverage table and exits 1 when an episode gets stuck, a block or branch is never
/// reached, or a line a player reads has no text in a language.
int RunStoryPlayCommand(const std::vector<std::string>& args);
