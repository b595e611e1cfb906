#pragma once
#include <string>
#include <vector>

/// `swoonix story check PATH...` and `swoonix story steps FILE`: the writers' tools for story episodes.
int RunStoryCommand(const std::vector<std::string>& args);
