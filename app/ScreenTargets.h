#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/ui/UiQuery.h"

namespace Engine {
class Runtime;
}

// What the headless bots see of the screen between two frames: every widget a tap could land on,
// with its path, and whether a tap at its centre reaches it (asked lazily: a raycast each).
class ScreenTargets {
 public:
  void Read(Engine::Runtime& runtime);

  std::vector<Engine::TapTarget> targets;
  std::vector<std::string> paths;

  bool Reachable(size_t i);
  // The widget at `path` when a tap at its centre reaches it.
  const Engine::TapTarget* Reach(const std::string& path);
  // The widgets whose paths start with `prefix`, in walk order.
  std::vector<size_t> Under(const std::string& prefix, bool reachableOnly = true);
  // For a large widget partly under others (a chat's tap-to-continue area under its bubbles):
  // the first point of a grid over it, bottom up, that a tap reaches.
  std::optional<Engine::TapTarget> ReachAnywhere(const std::string& path);

 private:
  Engine::Runtime* runtime_ = nullptr;
  std::vector<int> reach_;
};
