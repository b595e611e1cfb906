#pragma once
#include <string>
#include <vector>

/// `swoonix rig check PATH...` and `swoonix rig show FILE ...`: the writers' tools for rigs.
int RunRigCommand(const std::vector<std::string>& args);
