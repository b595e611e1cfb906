#pragma once
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Math.h"

// "RoomScene": the girls of the room one at a time on the room's background, the costume shop
// beside the shown girl, and the selection view of every girl.
//
// Object paths: "Canvas/Background", "Canvas/GirlSelected/Stage/Roster/<n>.<id>" (the figures),
// "Canvas/GirlSelected/CharacterSelect/{Previous,Next,Name}", "Canvas/GirlSelected/Stage/Lock/Text",
// "Canvas/GirlSelected/Actions/{CostumeButton,ChatButton,TalkButton,GirlsButton}",
// "Canvas/GirlSelected/CostumePanel/{Tabs/<Kind>,CloseButton,Costumes/<id>Costumes/...}",
// "Canvas/GirlSelected/CostumePanel/Description/{BuyButton,UseButton}", "Canvas/TopBar/{BackButton,...}",
// "Canvas/GirlSelection/Grid/<id>Button".
void BuildRoomScene(Engine::Scene& scene);

// The room's drawn background over the whole canvas ("Canvas/Background"), or a gradient between the
// walls' two colours when the content has no art; it takes no taps. The talking scene and the
// hero's costume selection stand in the same room.
void AddRoomBackground(Engine::Runtime& runtime, Engine::Object& canvas, Engine::Color wallTop, Engine::Color wallBottom);
