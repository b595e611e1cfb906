#pragma once
#include <string>
#include <vector>

/// `swoonix room check PATH...`: the writers' check of the room's content.
int RunRoomCommand(const std::vector<std::string>& args);
