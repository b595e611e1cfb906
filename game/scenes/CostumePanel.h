#pragma once
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"

class CharacterManager;
class UIRoomManager;

// The costume shop's panel, shared by the room and the main menu: kind tabs, the shown
// character's item buttons, the description with its buy and use buttons. Built on `parent`
// (a canvas) and wired to `roster` and `ui`; `ui` sits on the panel's own object.
namespace CostumePanel {
inline constexpr float Width = 540;
inline constexpr float Height = 1240;

UIRoomManager& Build(Engine::Runtime& runtime, Engine::Object& parent, CharacterManager& roster, bool mainMenu);
// A costume button: frame, the item's icon, the worn mark and the price tag.
Engine::Prefab MakeCostumeButton();
// One character's scroll panel of costume buttons ("Viewport/Content" holds them).
Engine::Prefab MakeScrollPanel();
// The panel's button that opens it.
Engine::Object& AddOpenButton(Engine::Runtime& runtime, Engine::Object& parent, UIRoomManager& ui, Engine::Vec2 anchor,
                              Engine::Vec2 at);
}  // namespace CostumePanel
