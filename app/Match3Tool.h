#pragma once
#include <string>
#include <vector>

/// `swoonix match3 check PATH...` (the writers' check of match-3 levels) and
/// `swoonix match3 play FILE ...` (a player takes the hints through a level, headless).
int RunMatch3Command(const std::vector<std::string>& args);
