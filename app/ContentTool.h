#pragma once
#include <string>
#include <vector>

// `swoonix content diff OLD NEW [--json]`: what an edit of the content does to existing saves.
int RunContentCommand(const std::vector<std::string>& args);
