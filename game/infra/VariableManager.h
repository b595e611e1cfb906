#pragma once
#include "engine/core/Component.h"

namespace Engine {
class Flowchart;
}

// Gives a story's flowchart the player's language: when the scene starts, the string variable
// "Lang" becomes "LangPref" ("id" when absent), so episodes can branch on it.
class VariableManager : public Engine::Component {
 public:
  static constexpr const char* LangVariable = "Lang";
  Engine::Flowchart* flowchart = nullptr;

  void Start() override;
};
