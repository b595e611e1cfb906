#pragma once
#include <string>
#include <vector>

/// `swoonix script check PATH...` and `swoonix script steps FILE`: the writers' tools.
int RunScriptCommand(const std::vector<std::string>& args);
