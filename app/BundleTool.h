#pragma once
#include <string>
#include <vector>

/// `swoonix bundle pack|check|serve`: the writers' tools for downloadable bundles.
int RunBundleCommand(const std::vector<std::string>& args);
