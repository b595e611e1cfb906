#pragma once
#include <string>

#include "engine/core/Component.h"

namespace Engine {
class Label;
}  // namespace Engine

class CharacterManager;
class SelectionGirlManager;

// The shown character's information panel: her name and the previous/next buttons.
class CharacterSelect : public Engine::Component {
 public:
  CharacterManager* manager = nullptr;
  Engine::Label* nameText = nullptr;

  void SetName(const std::string& name);
  void Previous();
  void Next();
};

// One girl of the selection view: her portrait, her name and, while she is locked, what opens her.
class CharacterButton : public Engine::Component {
 public:
  int id = 0;
  SelectionGirlManager* manager = nullptr;
  Engine::Label* nameText = nullptr;
  Engine::Label* requirmentText = nullptr;

  void Start() override;
  void onClicked();
};
